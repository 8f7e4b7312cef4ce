#pragma once
#include "telemetry/ClipTelemetry.h"

namespace rovana {

// A fix lies on the globe: -90..90 latitude and -180..180 longitude (0, 0 included).
inline bool IsFixInRange(double latitude, double longitude)
{
    return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}
inline bool IsFixInRange(const GpsFix &fix)
{
    return IsFixInRange(fix.latitude, fix.longitude);
}

// A coordinate rounded to 6 decimals (ties to even), as the coordinate fields hold it.
double RoundCoordinate(double degrees);

// The compass angle for travel from (lat1, lon1) to (lat2, lon2): the initial great-circle
// bearing g in whole degrees (ties to even), given as 360 - ((g + 360) mod 360), so north is
// 360, east 270, south 180, west 90. Turning the rose clockwise by this angle brings the
// direction of travel under the index at the top.
int CompassBearing(double lat1, double lon1, double lat2, double lon2);

} // namespace rovana
