/*
 * Maps clip categories to their card folders and parses the command-line words for them; All has
 * no folder of its own and stands for the other three in a fixed order.
 */
#include "library/ClipCategory.h"

#include <QStringList>

namespace rovana {

QString CategoryFolder(ClipCategory category)
{
    switch (category) {
    case ClipCategory::Normal:
        return QStringLiteral("Normal/");
    case ClipCategory::Event:
        return QStringLiteral("Event/");
    case ClipCategory::Emergency:
        return QStringLiteral("Emergency/");
    case ClipCategory::All:
        break;
    }
    // Reached only for All, whose folder is empty.
    return {};
}

QStringList CategoryFolders(ClipCategory category)
{
    if (category != ClipCategory::All)
        return {CategoryFolder(category)};
    return {CategoryFolder(ClipCategory::Normal), CategoryFolder(ClipCategory::Event),
            CategoryFolder(ClipCategory::Emergency)};
}

std::optional<ClipCategory> ParseClipCategory(const QString &word)
{
    // Blanks around the word are ignored, so " Event " parses as Event; any other word gives no
    // value.
    const QString w = word.trimmed().toLower();
    if (w == QLatin1String("all"))
        return ClipCategory::All;
    if (w == QLatin1String("normal"))
        return ClipCategory::Normal;
    if (w == QLatin1String("event"))
        return ClipCategory::Event;
    if (w == QLatin1String("emergency"))
        return ClipCategory::Emergency;
    return std::nullopt;
}

} // namespace rovana
