/*
 * Turns a speed stored in km/h into the unit label and the three-digit number the speed display
 * shows; a unit outside 0 to 2 gets an empty label and no value.
 */
#include "display/SpeedUnit.h"

#include <cmath>

namespace rovana {

QString SpeedUnitLabel(int unit)
{
    switch (unit) {
    case SpeedKmh:
        return QStringLiteral("km/h");
    case SpeedMph:
        return QStringLiteral("mi/h");
    case SpeedKnots:
        return QStringLiteral("knots");
    default:
        return {};
    }
}

std::optional<int> SpeedDisplayValue(int32_t speedKmh, int unit)
{
    if (unit < SpeedKmh || unit > SpeedKnots)
        return std::nullopt;
    // Checked before any conversion, so from 300 km/h on every unit shows 000 rather than a
    // converted figure.
    if (speedKmh >= 300)
        return 0;
    switch (unit) {
    case SpeedMph:
        return static_cast<int>(std::nearbyint(speedKmh * 0.621371));
    case SpeedKnots:
        return static_cast<int>(std::nearbyint(speedKmh * 0.539957));
    default:
        return speedKmh;
    }
}

QString SpeedDisplayText(int value)
{
    return QString::asprintf("%.3d", value);
}

} // namespace rovana
