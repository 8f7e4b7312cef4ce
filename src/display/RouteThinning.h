#pragma once
#include "display/MapScripts.h"

#include <cstddef>
#include <vector>

namespace rovana {

// Points of a route for drawing. A damaged clip can hold millions of fixes; a line of them
// takes the page seconds to build and shows nothing a few hundred would not.
inline constexpr double kRouteToleranceDegrees = 1e-6; // ~0.1 m, a fraction of a pixel at zoom 19
inline constexpr std::size_t kRouteMaxPoints = 20000;

// The indices of the points kept to draw `points`: the first and the last always; above
// `maxPoints` an even spread of them first; then every point that lies more than
// `toleranceDegrees` off the line through its kept neighbours (Douglas–Peucker), so the shape
// stays as drawn. In order, without repeats.
std::vector<std::size_t> ThinRouteIndices(const std::vector<MapPoint> &points,
                                          double toleranceDegrees = kRouteToleranceDegrees,
                                          std::size_t maxPoints = kRouteMaxPoints);
std::vector<MapPoint> ThinRoute(const std::vector<MapPoint> &points,
                                double toleranceDegrees = kRouteToleranceDegrees,
                                std::size_t maxPoints = kRouteMaxPoints);

} // namespace rovana
