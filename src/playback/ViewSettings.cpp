/*
 * Reads and writes the layout and rear-mirror flag in the [VIEW] section of the settings file.
 */
#include "playback/ViewSettings.h"
#include "platform/IniFile.h"

namespace rovana {

namespace {
const QString kSection = QStringLiteral("VIEW");
}

ViewSettings ReadViewSettings(const QString &iniPath)
{
    ViewSettings s;
    // An empty or unrecognised key reads as Front.
    s.layout = ViewLayoutFromKey(ReadString(iniPath, kSection, QStringLiteral("LAYOUT"), {}))
                   .value_or(ViewLayout::Front);
    // Any nonzero number counts as mirrored.
    s.rearMirror = ReadInteger(iniPath, kSection, QStringLiteral("REARMIRROR"), 0) != 0;
    return s;
}

void WriteViewLayout(const QString &iniPath, ViewLayout layout)
{
    WriteViewerOnlyString(iniPath, kSection, QStringLiteral("LAYOUT"), ViewLayoutKey(layout));
}

void WriteRearMirror(const QString &iniPath, bool on)
{
    WriteViewerOnlyInteger(iniPath, kSection, QStringLiteral("REARMIRROR"), on ? 1 : 0);
}

} // namespace rovana
