#include "library/PlaceSearch.h"

#include <algorithm>
#include <cmath>

namespace rovana {

namespace {

constexpr double kEarthRadius = 6371008.8; // metres, mean radius
constexpr double kRad = 3.14159265358979323846 / 180.0;

// A longitude difference brought into [-180, 180], so tracks across the antimeridian are as
// close as they are on the ground.
double WrapDegrees(double d)
{
    d = std::fmod(d + 180.0, 360.0);
    if (d < 0)
        d += 360.0;
    return d - 180.0;
}

bool OnGlobe(double lat, double lon)
{
    return lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
}

// A point in metres on the plane touching the Earth at the place searched. Over the few
// hundred metres that matter here the error is far below a GPS fix's.
struct Flat
{
    double x, y;
};

} // namespace

double DistanceMetres(double lat1, double lon1, double lat2, double lon2)
{
    const double dLat = (lat2 - lat1) * kRad;
    const double dLon = WrapDegrees(lon2 - lon1) * kRad;
    const double a =
        std::sin(dLat / 2) * std::sin(dLat / 2) +
        std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

std::vector<TrackPoint> TrackFromFixes(const std::vector<GpsFix> &fixes)
{
    std::vector<TrackPoint> track;
    track.reserve(fixes.size());
    for (std::size_t i = 0; i < fixes.size(); ++i)
        if (OnGlobe(fixes[i].latitude, fixes[i].longitude))
            track.push_back({fixes[i].latitude, fixes[i].longitude, double(i)});
    return track;
}

std::optional<Pass> NearestPass(const std::vector<TrackPoint> &track, double latitude,
                                double longitude)
{
    if (track.empty())
        return std::nullopt;
    const double cosLat = std::cos(latitude * kRad);
    auto flat = [&](const TrackPoint &p) {
        return Flat{WrapDegrees(p.longitude - longitude) * kRad * kEarthRadius * cosLat,
                    (p.latitude - latitude) * kRad * kEarthRadius};
    };
    // The flat distance finds the nearest point; the reported metres are the great-circle
    // distance to it, right also far from the place.
    double best = INFINITY;
    TrackPoint bestAt{};
    Flat a = flat(track[0]);
    auto consider = [&](const TrackPoint &p, const Flat &f) {
        const double d2 = f.x * f.x + f.y * f.y;
        if (d2 < best) {
            best = d2;
            bestAt = p;
        }
    };
    consider(track[0], a);
    for (std::size_t i = 1; i < track.size(); ++i) {
        const TrackPoint &p0 = track[i - 1], &p1 = track[i];
        const Flat b = flat(p1);
        consider(p1, b);
        if (p1.seconds - p0.seconds <= kLongestJoinSeconds) {
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double len2 = dx * dx + dy * dy;
            if (len2 > 0) {
                const double t = std::clamp(-(a.x * dx + a.y * dy) / len2, 0.0, 1.0);
                if (t > 0 && t < 1) {
                    const Flat f{a.x + t * dx, a.y + t * dy};
                    TrackPoint at{p0.latitude + t * (p1.latitude - p0.latitude),
                                  p0.longitude + t * WrapDegrees(p1.longitude - p0.longitude),
                                  p0.seconds + t * (p1.seconds - p0.seconds)};
                    consider(at, f);
                }
            }
        }
        a = b;
    }
    return Pass{DistanceMetres(latitude, longitude, bestAt.latitude, bestAt.longitude),
                bestAt.seconds};
}

std::vector<PlaceHit> TracksPassingNear(const std::vector<const std::vector<TrackPoint> *> &tracks,
                                        double latitude, double longitude, double radiusMetres)
{
    std::vector<PlaceHit> hits;
    // A track whose every point lies further north or south than this cannot pass within the
    // radius: most tracks of a card are skipped by one comparison per point.
    const double latMargin = (radiusMetres / kEarthRadius) / kRad * 1.01 + 1e-9;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const std::vector<TrackPoint> &track = *tracks[i];
        bool near = false;
        for (std::size_t k = 0; k < track.size() && !near; ++k) {
            // Between two points further apart than the margin the line may still pass.
            const double d = track[k].latitude - latitude;
            near =
                std::abs(d) <= latMargin || (k > 0 && (track[k - 1].latitude - latitude) * d < 0);
        }
        if (!near)
            continue;
        const std::optional<Pass> pass = NearestPass(track, latitude, longitude);
        if (pass && pass->metres <= radiusMetres)
            hits.push_back({i, *pass});
    }
    return hits;
}

} // namespace rovana
