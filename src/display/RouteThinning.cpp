#include "display/RouteThinning.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rovana {

namespace {

// Squared distance of p from the segment a-b, in degrees (the thinning works at a scale where
// the globe's curvature does not matter).
double SegmentDistanceSquared(const MapPoint &p, const MapPoint &a, const MapPoint &b)
{
    const double dx = b.longitude - a.longitude;
    const double dy = b.latitude - a.latitude;
    const double px = p.longitude - a.longitude;
    const double py = p.latitude - a.latitude;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? (px * dx + py * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = px - t * dx;
    const double ey = py - t * dy;
    return ex * ex + ey * ey;
}

} // namespace

std::vector<std::size_t> ThinRouteIndices(const std::vector<MapPoint> &points,
                                          double toleranceDegrees, std::size_t maxPoints)
{
    const std::size_t n = points.size();
    std::vector<std::size_t> candidates;
    if (n <= 2 || maxPoints < 2 || n <= maxPoints) {
        candidates.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            candidates[i] = i;
    } else {
        // An even spread first keeps the line below linear in the damaged case.
        candidates.reserve(maxPoints);
        for (std::size_t k = 0; k < maxPoints; ++k)
            candidates.push_back(k * (n - 1) / (maxPoints - 1));
    }
    if (candidates.size() <= 2)
        return candidates;

    // Douglas–Peucker on the candidates, with a stack instead of recursion: a long route
    // would otherwise nest as deep as it has points.
    const std::size_t m = candidates.size();
    std::vector<char> keep(m, 0);
    keep.front() = keep.back() = 1;
    const double tolerance2 = toleranceDegrees * toleranceDegrees;
    std::vector<std::pair<std::size_t, std::size_t>> stack{{0, m - 1}};
    while (!stack.empty()) {
        const auto [from, to] = stack.back();
        stack.pop_back();
        if (to <= from + 1)
            continue;
        const MapPoint &a = points[candidates[from]];
        const MapPoint &b = points[candidates[to]];
        double worst = -1;
        std::size_t worstAt = from;
        for (std::size_t i = from + 1; i < to; ++i) {
            const double d = SegmentDistanceSquared(points[candidates[i]], a, b);
            if (d > worst) {
                worst = d;
                worstAt = i;
            }
        }
        if (worst > tolerance2) {
            keep[worstAt] = 1;
            stack.push_back({from, worstAt});
            stack.push_back({worstAt, to});
        }
    }
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < m; ++i)
        if (keep[i])
            kept.push_back(candidates[i]);
    return kept;
}

std::vector<MapPoint> ThinRoute(const std::vector<MapPoint> &points, double toleranceDegrees,
                                std::size_t maxPoints)
{
    std::vector<MapPoint> thinned;
    for (std::size_t i : ThinRouteIndices(points, toleranceDegrees, maxPoints))
        thinned.push_back(points[i]);
    return thinned;
}

} // namespace rovana
