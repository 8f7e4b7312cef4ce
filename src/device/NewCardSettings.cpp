/*
 * Builds the settings block for a card with no settings file: the initial control values, plus the
 * hour code of the zone the dialog would select.
 */
#include "device/NewCardSettings.h"

#include "device/TimeZones.h"
#include "platform/IniFile.h"
#include "platform/ProgramDir.h"

namespace rovana::device {

DeviceSettings NewCardDeviceSettings()
{
    const QStringList zones = BuildZoneEntries(SystemZoneDisplays());
    int zone = zones.isEmpty() ? -1 : 0;
    if (ConfIniExists()) {
        const int stored =
            ReadInteger(ConfIniPath(), QStringLiteral("CONF"), QStringLiteral("TIMEZONE"), 0);
        // A stored index outside the zone list selects no zone, so byte 27 takes the factory code.
        zone = stored >= 0 && stored < zones.size() ? stored : -1;
    }
    const std::optional<int> hourCode = TimeZoneHourCode(zones, zone);
    return ComposeDeviceSettings(InitialControlValues(),
                                 hourCode ? *hourCode : FactoryDeviceSettings().bytes[27]);
}

} // namespace rovana::device
