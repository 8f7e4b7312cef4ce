// Saves pictures of the configuration dialog's pages in English and Korean, for looking at
// the layout: device-shots OUT_DIR CARD_ROOT. Not a test.
#include "device/LanguageTables.h"
#include "device/TfrmConfig.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyleFactory>
#include <QTabWidget>

// Builds the dialog once per language and saves each tab as en-pageN.png or ko-pageN.png in the
// output folder. The offscreen platform is set only when none was chosen, so no display is needed.
// With fewer than two arguments it ends with code 2.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString card = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    // The card folder becomes the only root the dialog's drive list offers.
    qputenv("ROVANA_CARD_ROOTS", card.toLocal8Bit());

    // The viewer's look: Fusion with a dark palette.
    app.setStyle(QStyleFactory::create("Fusion"));
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(60, 60, 64));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    app.setPalette(p);

    for (const QString lang : {QStringLiteral("English"), QStringLiteral("한국어")}) {
        // The language name source decides the dialog's texts, so it is swapped before each dialog
        // is built.
        rovana::device::SetSystemLanguageNameSource([lang] { return lang; });
        rovana::device::TfrmConfig dlg(nullptr, card, {card}, 0, 0);
        dlg.show();
        auto *tabs = dlg.findChild<QTabWidget *>("pgcConfig");
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // Lets the newly selected page lay out and paint before the grab.
            app.processEvents();
            dlg.grab().save(QStringLiteral("%1/%2-page%3.png")
                                .arg(out, lang == "English" ? "en" : "ko")
                                .arg(i + 1));
        }
    }
    return 0;
}
