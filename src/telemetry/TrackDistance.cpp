#include "telemetry/TrackDistance.h"

#include <cmath>

namespace rovana {

bool HasUsablePosition(const GpsFix &fix)
{
    // The comparisons are false for values that are not numbers.
    if (!(std::fabs(fix.latitude) <= 90 && std::fabs(fix.longitude) <= 180))
        return false;
    return !(fix.latitude == 0 && fix.longitude == 0);
}

double DistanceKm(const GpsFix &a, const GpsFix &b)
{
    constexpr double kEarthRadiusKm = 6371.0088;
    constexpr double kRad = M_PI / 180;
    const double dLat = (b.latitude - a.latitude) * kRad;
    const double dLon = (b.longitude - a.longitude) * kRad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * kRad) * std::cos(b.latitude * kRad) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

double TrackDistanceKm(const std::vector<GpsFix> &fixes)
{
    double total = 0;
    const GpsFix *previous = nullptr;
    for (const GpsFix &f : fixes) {
        if (!HasUsablePosition(f))
            continue;
        if (previous)
            total += DistanceKm(*previous, f);
        previous = &f;
    }
    return total;
}

} // namespace rovana
