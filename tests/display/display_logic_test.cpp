/*
 * Table-driven checks of the display layer's pure helpers: turning clip microseconds into whole
 * seconds and hh:mm:ss text, telling AVI clips by extension, converting km/h into the chosen unit,
 * turning two fixes into a compass angle, scaling sensor samples and the seek cursor onto graph
 * pixels, and picking map points from the coordinate fields or from fixes.
 */
#include "display/ClipTimeText.h"
#include "display/CompassBearing.h"
#include "display/MapScripts.h"
#include "display/SensorGraphDrawing.h"
#include "display/SpeedUnit.h"

#include <gtest/gtest.h>

using namespace rovana;

// ClipSecond rounds up from 995 000 µs into a second (994 999 gives 0, 995 000 gives 1); hours are
// not capped at two digits, so 360 000 s shows as "100:00:00".
TEST(ClipTime, SecondAndText)
{
    const struct
    {
        int64_t us;
        int32_t second;
        const char *text;
    } cases[] = {
        {0, 0, "00:00:00"},
        {994'999, 0, "00:00:00"},
        {995'000, 1, "00:00:01"},
        {61'000'000, 61, "00:01:01"},
        {3'725'000'000, 3725, "01:02:05"},
        {360'000'000'000, 360000, "100:00:00"},
        {INT64_MAX, static_cast<int32_t>(static_cast<uint32_t>(INT64_MAX / 1000000 + 0)), nullptr},
    };
    // The last case expects INT64_MAX / 1 000 000 cut to 32 bits and has no text to compare.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.us);
        EXPECT_EQ(ClipSecond(c.us), c.second);
        if (c.text)
            EXPECT_EQ(ClipTimeText(c.second), QString::fromLatin1(c.text));
    }
}

TEST(ClipTime, AviPathByExtension)
{
    EXPECT_TRUE(IsAviClipPath("/card/Normal/A.AVI"));
    EXPECT_TRUE(IsAviClipPath("/card/Normal/a.avi"));
    EXPECT_FALSE(IsAviClipPath("/card/Normal/a.mp4"));
    EXPECT_FALSE(IsAviClipPath("/card/avi/clip"));
}

// 100 km/h shows as 62 mi/h or 54 knots; 300 km/h and above shows 0 in every unit, and a unit
// outside the three known ones gives no value at all.
TEST(SpeedUnit, DisplayValues)
{
    const struct
    {
        int32_t kmh;
        int unit;
        std::optional<int> shown;
    } cases[] = {
        {100, SpeedKmh, 100},    {100, SpeedMph, 62},   {100, SpeedKnots, 54},
        {299, SpeedKnots, 161},  {299, SpeedKmh, 299},  {300, SpeedKmh, 0},
        {300, SpeedMph, 0},      {5000, SpeedKnots, 0}, {100, 3, std::nullopt},
        {100, -1, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kmh << " unit " << c.unit);
        EXPECT_EQ(SpeedDisplayValue(c.kmh, c.unit), c.shown);
    }
    // Speeds are padded to three digits.
    EXPECT_EQ(SpeedDisplayText(5), "005");
    EXPECT_EQ(SpeedUnitLabel(SpeedMph), "mi/h");
    EXPECT_EQ(SpeedUnitLabel(SpeedKnots), "knots");
}

// The angle is 360 minus the travel bearing, with north given as 360 rather than 0: a bearing of
// 38 gives 322, east gives 270.
TEST(CompassBearing, CardinalDirectionsAndStandingStill)
{
    const struct
    {
        double lat1, lon1, lat2, lon2;
        int angle;
    } cases[] = {
        {0, 0, 0, 0.001, 270},               // east
        {0, 0, 0.001, 0, 360},               // north
        {0, 0, -0.001, 0, 180},              // south
        {0, 0, 0, -0.001, 90},               // west
        {37.5, 127.0, 37.5, 127.0, 360},     // no movement: atan2(0, 0) = 0
        {37.5, 127.0, 37.501, 127.001, 322}, // north-east at 37.5 N: bearing 38
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat2 << "," << c.lon2);
        EXPECT_EQ(CompassBearing(c.lat1, c.lon1, c.lat2, c.lon2), c.angle);
    }
}

// With a height of 137, larger values sit higher: 128 reaches row 1, 0 sits at row 70 and -127 at
// the bottom row 137.
TEST(SensorScale, RowsOfSampleValues)
{
    const struct
    {
        int v, y;
    } cases[] = {{-127, 137}, {0, 70}, {1, 69}, {128, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(SensorTraceY(c.v, 137), c.y) << c.v;
}

TEST(SensorScale, SamplesSpreadOverTheWholeWidth)
{
    // 7 samples fall on multiples of 114; any count keeps the last sample inside the width
    // and sample i at the column of its clip time.
    EXPECT_EQ(SensorTraceX(6, 7, 798), 684);
    for (std::size_t n : {1u, 600u, 1000u, 2000u, 36000u}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(SensorTraceX(0, n, 798), 0);
        EXPECT_LT(SensorTraceX(n - 1, n, 798), 798);
        // With an even count the middle sample lands on half the width, 399.
        if (n % 2 == 0)
            EXPECT_EQ(SensorTraceX(n / 2, n, 798), 399);
    }
}

// The offset is position times width over range, rounded half to even; a zero range gives 0
// instead of dividing.
TEST(SensorScale, CursorOffsets)
{
    EXPECT_EQ(SensorCursorOffset(0, 1000, 798), 0);
    EXPECT_EQ(SensorCursorOffset(1000, 1000, 798), 798);
    EXPECT_EQ(SensorCursorOffset(1, 4, 798), 200); // 199.5 rounds to even
    EXPECT_EQ(SensorCursorOffset(3, 4, 798), 598); // 598.5 rounds to even
    EXPECT_EQ(SensorCursorOffset(5, 0, 798), 0);   // a seek bar without range
}

// A zero field takes the default point's coordinate for that axis alone; a route keeps any fix in
// range, including 0,0 and longitude -180.
TEST(MapPoints, ZeroCoordinatesAndRoute)
{
    EXPECT_EQ(MapPointForFields(0, 126.9), (MapPoint{55.755826, 126.9}));
    EXPECT_EQ(MapPointForFields(37.5, 0), (MapPoint{37.5, 37.6173}));
    EXPECT_EQ(MapPointForFields(0, 0), DefaultMapPoint);

    std::vector<GpsFix> fixes(4);
    fixes[0].latitude = 37.1, fixes[0].longitude = 127.1;
    fixes[1].latitude = 91;                        // off the globe: skipped
    fixes[2].latitude = 0, fixes[2].longitude = 0; // in range: kept
    fixes[3].latitude = -33.9, fixes[3].longitude = -180;
    EXPECT_EQ(RoutePoints(fixes), (std::vector<MapPoint>{{37.1, 127.1}, {0, 0}, {-33.9, -180}}));
}
