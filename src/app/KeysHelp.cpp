/*
 * Builds the F1 key list as rich text: a bold heading followed by a two-column table, one row per
 * entry in a fixed array of key and action pairs. The strings are marked with QT_TRANSLATE_NOOP in
 * the "rovana::KeysHelp" context, so translation tools find them. They are translated at run time
 * through that same context, which means both places must use the same context text.
 */
#include "app/KeysHelp.h"

#include <QCoreApplication>

namespace rovana {

QString KeysHelpText()
{
    // Each row: the key as printed on the keyboard, and what it does.
    const struct
    {
        // Untranslated source text; it serves as the lookup key for QCoreApplication::translate.
        const char *key;
        const char *action;
    } rows[] = {
        {QT_TRANSLATE_NOOP("rovana::KeysHelp", "Space"),
         QT_TRANSLATE_NOOP("rovana::KeysHelp", "Play or pause")},
        {QT_TRANSLATE_NOOP("rovana::KeysHelp", "Left / Right arrow"),
         QT_TRANSLATE_NOOP("rovana::KeysHelp", "Back or forward 5 seconds")},
        {QT_TRANSLATE_NOOP("rovana::KeysHelp", ", / ."),
         QT_TRANSLATE_NOOP("rovana::KeysHelp", "Previous or next picture while paused")},
        {QT_TRANSLATE_NOOP("rovana::KeysHelp", "] / ["),
         QT_TRANSLATE_NOOP("rovana::KeysHelp", "Scan faster (4x, 8x, 16x, without sound) / a "
                                               "step slower, down to the slider's speed")},
        {QT_TRANSLATE_NOOP("rovana::KeysHelp", "V"),
         QT_TRANSLATE_NOOP("rovana::KeysHelp", "Next picture layout (front, rear, both)")},
        {QT_TRANSLATE_NOOP("rovana::KeysHelp", "I / O"),
         QT_TRANSLATE_NOOP("rovana::KeysHelp", "Mark the start / end of the stretch to export")},
        {QT_TRANSLATE_NOOP("rovana::KeysHelp", "Escape"),
         QT_TRANSLATE_NOOP("rovana::KeysHelp", "Leave full view; undo the flips and the zoom")},
        {QT_TRANSLATE_NOOP("rovana::KeysHelp", "Ctrl+S"),
         QT_TRANSLATE_NOOP("rovana::KeysHelp", "Save the picture as PNG")},
        {QT_TRANSLATE_NOOP("rovana::KeysHelp", "Tab, then Space or Enter"),
         QT_TRANSLATE_NOOP("rovana::KeysHelp", "Reach a button and press it")},
        {QT_TRANSLATE_NOOP("rovana::KeysHelp", "F1"),
         QT_TRANSLATE_NOOP("rovana::KeysHelp", "This list of keys")},
    };
    // Escaping after translating keeps characters such as "<" or "&" in a translation from
    // breaking the table markup.
    const auto text = [](const char *source) {
        return QCoreApplication::translate("rovana::KeysHelp", source).toHtmlEscaped();
    };
    QString html = QStringLiteral("<p><b>%1</b></p><table cellspacing=\"4\">")
                       .arg(text(QT_TRANSLATE_NOOP("rovana::KeysHelp", "Keys")));
    // Rows appear in the order of the array.
    for (const auto &row : rows)
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(text(row.key), text(row.action));
    return html + QStringLiteral("</table>");
}

} // namespace rovana
