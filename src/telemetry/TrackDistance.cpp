/*
 * Checks whether a fix marks a real place, measures the great-circle distance and initial course
 * between two fixes, and sums the length of a track. TrackLength keeps the last usable fix and
 * adds each leg as further usable fixes arrive. TrackDistanceKm feeds a whole vector through one
 * TrackLength.
 */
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
    // The clamp keeps asin's argument at most 1 when rounding pushes sqrt(h) slightly above it, as
    // can happen for nearly opposite points.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

double CourseDegrees(const GpsFix &a, const GpsFix &b)
{
    constexpr double kRad = M_PI / 180;
    const double lat1 = a.latitude * kRad, lat2 = b.latitude * kRad;
    const double dLon = (b.longitude - a.longitude) * kRad;
    const double y = std::sin(dLon) * std::cos(lat2);
    const double x =
        std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
    // atan2 gives -180 to 180 degrees; adding 360 before fmod maps, for example, -90 to 270 and
    // leaves 45 at 45.
    const double degrees = std::fmod(std::atan2(y, x) / kRad + 360, 360);
    return degrees >= 360 ? 0 : degrees;
}

void TrackLength::fix(const GpsFix &f)
{
    if (!HasUsablePosition(f))
        return;
    // The first usable fix only sets the start. Each later one adds the leg from the previous
    // usable fix, so unusable fixes in between are bridged, not counted.
    if (usableFixes++ > 0)
        km += DistanceKm(last_, f);
    last_ = f;
}

double TrackDistanceKm(const std::vector<GpsFix> &fixes)
{
    TrackLength length;
    for (const GpsFix &f : fixes)
        length.fix(f);
    return length.km;
}

} // namespace rovana
