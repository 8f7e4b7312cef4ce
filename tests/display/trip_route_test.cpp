/*
 * Tests route thinning and the joining of per-clip data onto one trip timeline. ThinRouteIndices
 * is checked on hand-made lines, against an independent distance check on a random walk, and for
 * its point cap on two million random points. JoinTripRoute, DrivenCount and TripTimeNearest are
 * checked on small tracks and a hand-made route, and JoinTripSamples on G-sensor samples. The
 * helpers take points as (latitude, longitude) pairs and build trips whose start and end come from
 * their clips.
 */
#include "display/RouteThinning.h"
#include "display/TripRoute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace rovana;

namespace {

// Planar distance in degrees, with longitude as x and latitude as y. t is p's projection onto ab
// clamped to [0, 1], so a point beyond either end is measured to that end. Example: a=(0,0),
// b=(0,1e-4), p=(5e-7,5e-5) gives t 0.5 and distance 5e-7.
double SegmentDistance(const MapPoint &p, const MapPoint &a, const MapPoint &b)
{
    const double dx = b.longitude - a.longitude, dy = b.latitude - a.latitude;
    const double px = p.longitude - a.longitude, py = p.latitude - a.latitude;
    const double l2 = dx * dx + dy * dy;
    // When a equals b, l2 is zero and dividing by it would give NaN, so t is 0 and the distance is
    // measured to a.
    const double t = l2 > 0 ? std::clamp((px * dx + py * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * dx, py - t * dy);
}

std::vector<MapPoint> Line(std::initializer_list<std::pair<double, double>> pairs)
{
    std::vector<MapPoint> points;
    for (auto [lat, lon] : pairs)
        points.push_back({lat, lon});
    return points;
}

// Each pair is one clip's start and length in ms. At least one pair is required because front() is
// read. startMs is taken from the first clip, so pairs go in start order.
Trip TripOf(std::initializer_list<std::pair<qint64, qint64>> startAndLength)
{
    Trip trip;
    for (auto [start, length] : startAndLength)
        trip.clips.push_back({QStringLiteral("c"), ClipCategory::Normal, start, length});
    trip.startMs = trip.clips.front().startMs;
    for (const TripClip &c : trip.clips)
        trip.endMs = std::max(trip.endMs, c.endMs());
    return trip;
}

} // namespace

TEST(RouteThinning, KeepsShapeDropsWhatDoesNotShow)
{
    // kept lists the expected surviving indices. Points on a straight line and repeated points
    // collapse to the two ends. "there and back" keeps its far point because the end coincides
    // with the start.
    const struct
    {
        const char *name;
        std::vector<MapPoint> points;
        std::vector<std::size_t> kept;
    } cases[] = {
        {"empty", {}, {}},
        {"one point", Line({{1, 1}}), {0}},
        {"straight line", Line({{0, 0}, {0, 1e-4}, {0, 2e-4}, {0, 3e-4}}), {0, 3}},
        {"standing still", Line({{5, 5}, {5, 5}, {5, 5}}), {0, 2}},
        {"wiggle under tolerance", Line({{0, 0}, {5e-7, 1e-4}, {0, 2e-4}}), {0, 2}},
        {"corner", Line({{0, 0}, {0, 1e-4}, {1e-4, 1e-4}}), {0, 1, 2}},
        {"zigzag", Line({{0, 0}, {1e-4, 1e-4}, {0, 2e-4}, {1e-4, 3e-4}}), {0, 1, 2, 3}},
        {"there and back", Line({{0, 0}, {0, 1e-3}, {0, 0}}), {0, 1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // No tolerance is passed, so the default is used; the 5e-7 wiggle stays within it, while
        // the corner's 1e-4 does not.
        EXPECT_EQ(ThinRouteIndices(c.points), c.kept);
    }
}

TEST(RouteThinning, EveryDroppedPointLiesWithinToleranceOfTheDrawnLine)
{
    // A noisy drive: a random walk with GPS jitter.
    std::mt19937 random(7);
    // Each step moves 1e-5 north plus normal noise of deviation 2e-5 on both axes. The fixed seed
    // makes the walk the same on every run.
    std::normal_distribution<double> step(0, 2e-5);
    std::vector<MapPoint> points{{37.5, 126.9}};
    for (int i = 0; i < 5000; ++i)
        points.push_back(
            {points.back().latitude + 1e-5 + step(random), points.back().longitude + step(random)});
    const double tolerance = 1e-5;
    const std::vector<std::size_t> kept = ThinRouteIndices(points, tolerance);
    ASSERT_EQ(kept.front(), 0u);
    ASSERT_EQ(kept.back(), points.size() - 1);
    EXPECT_LT(kept.size(), points.size());
    // For each pair of consecutive kept indices, every dropped point between them must lie within
    // tolerance of the segment joining them. The factor 1 + 1e-9 absorbs floating-point rounding.
    for (std::size_t k = 1; k < kept.size(); ++k)
        for (std::size_t i = kept[k - 1] + 1; i < kept[k]; ++i)
            ASSERT_LE(SegmentDistance(points[i], points[kept[k - 1]], points[kept[k]]),
                      tolerance * (1 + 1e-9))
                << "point " << i;
}

TEST(RouteThinning, MillionsOfDamagedFixesAreCappedWithAnEvenSpread)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> anywhere(-80, 80);
    std::vector<MapPoint> points(2'000'000);
    for (MapPoint &p : points)
        p = {anywhere(random), anywhere(random)};
    // The third argument caps the result at 1000 indices.
    const std::vector<std::size_t> kept = ThinRouteIndices(points, kRouteToleranceDegrees, 1000);
    ASSERT_EQ(kept.size(), 1000u); // random points: none lies on a line, the cap decides
    EXPECT_EQ(kept.front(), 0u);
    EXPECT_EQ(kept.back(), points.size() - 1);
    for (std::size_t k = 1; k < kept.size(); ++k) {
        const std::size_t gap = kept[k] - kept[k - 1];
        ASSERT_GE(gap, 2002u); // 1999999 / 999 apart, rounded down
        ASSERT_LE(gap, 2003u);
    }
}

TEST(TripRoute, JoinsClipsOnTheTripTimeline)
{
    // Each point has all three fields set to s, counted in seconds from the clip's start.
    auto track = [](std::initializer_list<double> seconds) {
        std::vector<TrackPoint> points;
        for (double s : seconds)
            points.push_back({s, s, s});
        return points;
    };
    // Expected times are trip-relative ms. In "back to back" the trip starts at 1000, so clip 1 at
    // 61000 sits at offset 60000 and its 0 s and 1 s give 60000 and 61000. In the overlap case,
    // clip 1's points at trip times 8000 and 9000 fall while clip 0 still plays and are dropped;
    // its 2 s point, at 10000, is kept.
    const struct
    {
        const char *name;
        Trip trip;
        std::vector<std::vector<TrackPoint>> tracks;
        std::vector<qint64> tripMs;
    } cases[] = {
        {"back to back",
         TripOf({{1000, 60000}, {61000, 60000}}),
         {track({0, 59}), track({0, 1})},
         {0, 59000, 60000, 61000}},
        {"gap between",
         TripOf({{0, 10000}, {15000, 10000}}),
         {track({9}), track({0})},
         {9000, 15000}},
        {"overlap: the earlier plays on",
         TripOf({{0, 10000}, {8000, 10000}}),
         {track({7, 9}), track({0, 1, 2})},
         {7000, 9000, 10000}},
        {"a clip unread", TripOf({{0, 10000}, {10000, 10000}}), {{}, track({3})}, {13000}},
        {"fewer tracks than clips", TripOf({{0, 10000}, {10000, 10000}}), {track({1})}, {1000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<qint64> times;
        for (const TripFix &f : JoinTripRoute(c.trip, c.tracks))
            times.push_back(f.tripMs);
        EXPECT_EQ(times, c.tripMs);
    }
}

TEST(TripRoute, DrivenPartAndClickToTripTime)
{
    // North along a meridian, 1e-3 degrees a second, a fix lost between 3 and 20 s.
    const std::vector<TripFix> route{
        {0, {0, 0}}, {1000, {1e-3, 0}}, {2000, {2e-3, 0}}, {3000, {3e-3, 0}}, {20000, {20e-3, 0}}};
    // DrivenCount counts the route points whose time is at or before the given time: -1 gives 0,
    // 999 gives 1, 19999 gives 4 and 20000 gives 5.
    const struct
    {
        qint64 at;
        std::size_t driven;
    } driven[] = {{-1, 0}, {0, 1}, {999, 1}, {1000, 2}, {19999, 4}, {20000, 5}, {999999, 5}};
    for (const auto &d : driven)
        EXPECT_EQ(DrivenCount(route, d.at), d.driven) << d.at;

    const struct
    {
        MapPoint click;
        qint64 tripMs;
    } clicks[] = {
        {{0.5e-3, 1e-4}, 500},  // beside the line, halfway between two fixes
        {{2e-3, -1e-4}, 2000},  // beside a fix
        {{-1, 0}, 0},           // far before the start
        {{10e-3, 0}, 3000},     // in the lost stretch: no line there, its nearer end
        {{19e-3, 0}, 20000},    // nearer the far end of it
        {{25e-3, 1e-3}, 20000}, // past the end
    };
    for (const auto &c : clicks)
        EXPECT_EQ(TripTimeNearest(route, c.click), c.tripMs) << c.click.latitude;
    // An empty route has no time to give.
    EXPECT_EQ(TripTimeNearest({}, {0, 0}), std::nullopt);
}

TEST(TripRoute, SamplesJoinedOnTheTripTimeline)
{
    // Clip 0 plays 0-4 s with four samples, a 2 s gap, clip 1 plays 6-8 s with two.
    const Trip trip = TripOf({{0, 4000}, {6000, 2000}});
    // Sample v carries x = v and y = -v, so each output slot shows which input it came from.
    auto sample = [](int v) { return GSensorSample{SensorValue(v), SensorValue(-v), 1}; };
    const std::vector<std::vector<GSensorSample>> samples{
        {sample(1), sample(2), sample(3), sample(4)}, {sample(10), sample(20)}};
    // The expectations place one slot per second: clip 0 fills slots 0 to 3, the 2 s gap leaves
    // slots 4 and 5 at zero, and clip 1, starting at 6000, fills slots 6 and 7.
    const std::vector<GSensorSample> joined = JoinTripSamples(trip, samples, 8);
    const int expectedX[] = {1, 2, 3, 4, 0, 0, 10, 20};
    ASSERT_EQ(joined.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(joined[i].x, expectedX[i]) << i;
        EXPECT_EQ(joined[i].y, -expectedX[i]) << i;
    }
    // A clip without samples leaves its stretch flat; none at all gives a flat graph.
    const std::vector<GSensorSample> first = JoinTripSamples(trip, {samples[0]}, 8);
    EXPECT_EQ(first[6].x, 0);
    EXPECT_EQ(JoinTripSamples(trip, {}, 3).size(), 3u);
}
