#include "telemetry/TrackDistance.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace rovana {
namespace {

GpsFix at(double lat, double lon)
{
    GpsFix f;
    f.latitude = lat;
    f.longitude = lon;
    return f;
}

TEST(TrackDistance, MeasuresThroughUsableFixesOnly)
{
    // One degree of latitude is 111.195 km on the mean sphere; 0,0, places off the earth and
    // values that are not numbers in between add nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<GpsFix> track{at(37, 127),   at(0, 0),    at(95, 127), at(nan, 127),
                                    at(37.5, 127), at(37, 181), at(38, 127)};
    EXPECT_NEAR(TrackDistanceKm(track), 111.195, 0.01);
    EXPECT_NEAR(DistanceKm(at(37, 127), at(37, 128)), 88.80, 0.05); // cos(37°) shorter
    EXPECT_EQ(TrackDistanceKm({}), 0);
    EXPECT_EQ(TrackDistanceKm({at(0, 0), at(37, 127)}), 0);
    for (const GpsFix &f : {at(0, 0), at(-90.0001, 0), at(0, 180.5), at(nan, 1)})
        EXPECT_FALSE(HasUsablePosition(f)) << f.latitude << "," << f.longitude;
    for (const GpsFix &f : {at(0, 0.000001), at(-90, 180), at(90, -180)})
        EXPECT_TRUE(HasUsablePosition(f)) << f.latitude << "," << f.longitude;
}

} // namespace
} // namespace rovana
