/*
 * Rounds coordinates to six decimals and turns the initial great-circle bearing between two fixes
 * into a compass-rose angle; for example, g = -90 (west) gives h = 270 and returns 90, and g = 0
 * returns 360.
 */
#include "display/CompassBearing.h"

#include <cmath>
#include <numbers>

namespace rovana {

double RoundCoordinate(double degrees)
{
    return std::nearbyint(degrees * 1000000.0) / 1000000.0;
}

int CompassBearing(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double toRad = std::numbers::pi / 180.0;
    const double phi1 = lat1 * toRad;
    const double phi2 = lat2 * toRad;
    const double dLambda = (lon2 - lon1) * toRad;
    const double y = std::sin(dLambda) * std::cos(phi2);
    const double x =
        std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
    const int g = static_cast<int>(std::nearbyint(std::atan2(y, x) * 180.0 / std::numbers::pi));
    const int h = (g + 360) % 360;
    return 360 - h;
}

} // namespace rovana
