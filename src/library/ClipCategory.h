#pragma once
#include <QString>
#include <optional>

namespace rovana {

// The four kinds of recording the user can list; each but All is one card folder.
enum class ClipCategory { All, Normal, Event, Emergency };

// The card folder of a single category ("Normal/", "Event/", "Emergency/"); empty for All.
QString CategoryFolder(ClipCategory category);

// The folders listed for a category, in listing order (All: Normal, Event, Emergency).
QStringList CategoryFolders(ClipCategory category);

// "all", "normal", "event", "emergency" (any case), as the command line spells them.
std::optional<ClipCategory> ParseClipCategory(const QString &word);

} // namespace rovana
