#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace rovana {

// The speed unit of the display: 0 km/h, 1 mi/h, 2 knots.
enum SpeedUnitValue : int { SpeedKmh = 0, SpeedMph = 1, SpeedKnots = 2 };

// The unit label ("km/h", "mi/h", "knots"); empty for a unit outside 0 to 2.
QString SpeedUnitLabel(int unit);

// The number the speed display shows for a stored speed: 0 from 300 km/h on (the recorder's
// "no speed" marker), else the speed converted and rounded (ties to even). Empty for a unit
// outside 0 to 2 (the display is then left as it is).
std::optional<int> SpeedDisplayValue(int32_t speedKmh, int unit);

// The speed display's text: always three digits ("005").
QString SpeedDisplayText(int value);

} // namespace rovana
