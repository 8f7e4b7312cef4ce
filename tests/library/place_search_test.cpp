// The place search: which tracks pass within a radius of a point, and when.
#include "library/PlaceSearch.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

constexpr double kMetresPerDegree = 111195.08; // along a meridian, mean Earth radius

std::vector<TrackPoint> Line(std::initializer_list<TrackPoint> points)
{
    return std::vector<TrackPoint>(points);
}

} // namespace

TEST(PlaceSearch, FindsTheNearestPassAlongTheLineBetweenFixes)
{
    // Two fixes 88 m apart east-west at 37.5 N, one second apart; the place lies off the
    // middle of the line, north by the given metres.
    const auto track = Line({{37.5, 127.000, 0}, {37.5, 127.001, 1}, {37.5, 127.002, 2}});
    const double midLon = 127.0005;
    struct Case
    {
        const char *what;
        double northMetres, radius;
        bool hit;
        double seconds;
    } cases[] = {
        {"on the line between fixes", 0, 50, true, 0.5},
        {"just inside the radius", 49.5, 50, true, 0.5},
        {"just outside the radius", 50.5, 50, false, 0},
        {"outside 50 m, inside a larger radius", 80, 100, true, 0.5},
        {"south of the line", -30, 50, true, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const double lat = 37.5 + c.northMetres / kMetresPerDegree;
        const auto hits = TracksPassingNear({&track}, lat, midLon, c.radius);
        ASSERT_EQ(hits.size(), c.hit ? 1u : 0u);
        if (c.hit) {
            EXPECT_NEAR(hits[0].pass.metres, std::abs(c.northMetres), 0.3);
            EXPECT_NEAR(hits[0].pass.seconds, c.seconds, 0.01);
        }
    }
}

TEST(PlaceSearch, ListsEachPassingTrackOnceInOrderWithItsNearestPass)
{
    const auto far = Line({{48.85, 2.35, 0}, {48.851, 2.351, 1}});
    // Passes the place twice: at 3 s some 40 m away, at 8 s right over it.
    const auto twice = Line({{37.5, 127.0, 0},
                             {37.5, 127.001, 1},
                             {37.5, 127.002, 2},
                             {37.50036, 127.002, 3},
                             {37.501, 127.002, 4},
                             {37.501, 127.003, 5},
                             {37.5005, 127.003, 6},
                             {37.5002, 127.0025, 7},
                             {37.50002, 127.00205, 8}});
    const auto empty = Line({}); // a clip without fixes
    const auto once = Line({{37.4999, 127.002, 0}, {37.4999, 127.0021, 1}});
    const auto hits = TracksPassingNear({&far, &twice, &empty, &once}, 37.50002, 127.00205, 50);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].track, 1u);
    EXPECT_NEAR(hits[0].pass.seconds, 8, 0.01);
    EXPECT_NEAR(hits[0].pass.metres, 0, 0.1);
    EXPECT_EQ(hits[1].track, 3u);
}

TEST(PlaceSearch, TracksAcrossTheAntimeridianAreAsNearAsOnTheGround)
{
    // Fiji's meridian: one second east of 180, the next west of it.
    const auto crossing = Line({{-17.0, 179.9996, 0}, {-17.0, -179.9996, 1}});
    struct Case
    {
        double lon;
        bool hit;
        double seconds;
    } cases[] = {{180.0, true, 0.5},
                 {-180.0, true, 0.5},
                 {179.9996, true, 0},
                 {-179.9990, false, 0}, // 60 m beyond the western fix
                 {0.0, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lon);
        const auto hits = TracksPassingNear({&crossing}, -17.0, c.lon, 50);
        ASSERT_EQ(hits.size(), c.hit ? 1u : 0u);
        if (c.hit)
            EXPECT_NEAR(hits[0].pass.seconds, c.seconds, 0.01);
    }
    EXPECT_NEAR(DistanceMetres(-17, 179.9996, -17, -179.9996),
                0.0008 * kMetresPerDegree * std::cos(17 * 3.14159265 / 180), 0.1);
}

TEST(PlaceSearch, FixesLostForAWhileAreNotJoinedByAStraightLine)
{
    // Ten seconds without a fix between two points 880 m apart: the car went somewhere.
    const auto gap = Line({{37.5, 127.000, 0}, {37.5, 127.010, 10}});
    EXPECT_TRUE(TracksPassingNear({&gap}, 37.5, 127.005, 50).empty());
    // A fix found again after a second or two is joined.
    const auto brief = Line({{37.5, 127.000, 0}, {37.5, 127.001, 2}});
    const auto hits = TracksPassingNear({&brief}, 37.5, 127.0005, 50);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].pass.seconds, 1, 0.01);
}

TEST(PlaceSearch, TrackFromFixesKeepsEachFixsSecondAndLeavesOutFixesOffTheGlobe)
{
    std::vector<GpsFix> fixes(4);
    fixes[0].latitude = 37.5, fixes[0].longitude = 127.0;
    fixes[1].latitude = 95, fixes[1].longitude = 127.0; // off the globe
    fixes[2].latitude = 37.6, fixes[2].longitude = -181;
    fixes[3].latitude = 37.7, fixes[3].longitude = 127.2;
    const auto track = TrackFromFixes(fixes);
    ASSERT_EQ(track.size(), 2u);
    EXPECT_EQ(track[0].seconds, 0);
    EXPECT_EQ(track[1].seconds, 3);
    EXPECT_EQ(track[1].latitude, 37.7);
    EXPECT_TRUE(TrackFromFixes({}).empty());
}
