#include "display/ClipTimeText.h"
#include "display/PositionSync.h"
#include "display/SpeedUnit.h"
#include "platform/IniFile.h"
#include "widgets/CompassView.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLCDNumber>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

GpsFix Fix(double lat, double lon, int speed)
{
    GpsFix f;
    f.latitude = lat;
    f.longitude = lon;
    f.speedKmh = speed;
    return f;
}

// The header's controls as the window makes them, driven by a PositionSync.
struct Header
{
    QDoubleSpinBox numLat, numLon;
    QLCDNumber lblKMH;
    QLabel lblSpeedUnit{"km/h"};
    CompassView compass;
    PositionSync sync{&numLat, &numLon, &lblKMH, &lblSpeedUnit, &compass};

    QString Show(int64_t us, const ClipTelemetry &t, bool avi = true)
    {
        return sync.UpdatePositionDisplay(us, t, avi);
    }
};

// Fix i lies at latitude 10 + i / 1000 and drives at i km/h.
ClipTelemetry Numbered(int count)
{
    ClipTelemetry t;
    for (int i = 0; i < count; ++i)
        t.fixes.push_back(Fix(10 + i / 1000.0, 20, i % 250));
    return t;
}

} // namespace

TEST(PositionSync, TimeTextAndFixOfTheTotalSecond)
{
    const ClipTelemetry clip = Numbered(4000);
    const struct
    {
        int64_t us;
        const char *text;
        int fix; // -1: nothing applied
    } cases[] = {
        {994'999, "00:00:00", 0},          {995'000, "00:00:01", 1},
        {61'000'000, "00:01:01", 61}, // not fix 1: the total second counts
        {3'725'000'000, "01:02:05", 3725}, {360'000'000'000, "100:00:00", -1}, // beyond the table
        {kUnknownClipTime, "N/A", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Header h;
        EXPECT_EQ(h.Show(c.us, clip), QString::fromLatin1(c.text));
        if (c.fix < 0) {
            EXPECT_TRUE(h.numLat.text().isEmpty() || h.numLat.value() == 0);
            EXPECT_EQ(h.sync.lastShownSecond, -1);
        } else {
            EXPECT_DOUBLE_EQ(h.numLat.value(), 10 + c.fix / 1000.0);
            EXPECT_EQ(h.lblKMH.intValue(), c.fix % 250);
            EXPECT_EQ(h.sync.lastShownSecond, c.fix);
        }
    }
}

TEST(PositionSync, AppliesEachSecondOnceAndOnlyForAviClips)
{
    const ClipTelemetry clip = Numbered(30);
    Header h;
    QSignalSpy latChanges(&h.numLat, &QDoubleSpinBox::valueChanged);
    h.Show(1'000'000, clip);
    h.Show(1'400'000, clip);
    h.Show(1'990'000, clip);
    EXPECT_EQ(latChanges.count(), 1);

    // Seconds without a fix leave the fields at the last one.
    EXPECT_EQ(h.Show(45'000'000, clip), "00:00:45");
    EXPECT_DOUBLE_EQ(h.numLat.value(), 10.001);

    // A new open (lastShownSecond -1) applies the same second again.
    h.numLat.setValue(1);
    h.sync.lastShownSecond = -1;
    h.Show(1'000'000, clip);
    EXPECT_DOUBLE_EQ(h.numLat.value(), 10.001);

    // An MP4 clip changes only the time text.
    Header mp4;
    EXPECT_EQ(mp4.Show(2'000'000, clip, false), "00:00:02");
    EXPECT_EQ(mp4.sync.lastShownSecond, -1);
    EXPECT_TRUE(mp4.numLat.text().isEmpty() || mp4.numLat.value() == 0);
}

TEST(PositionSync, InvalidFixEmptiesFieldsAndCompassTurnsOnlyWhenMoving)
{
    ClipTelemetry clip;
    clip.fixes = {Fix(37.5, 127.0, 50),    // 0: first position, no bearing yet
                  Fix(37.5, 127.001, 50),  // 1: east
                  Fix(37.501, 127.001, 2), // 2: north but too slow to turn
                  Fix(37.502, 127.001, 3), // 3: north
                  Fix(91, 127.001, 40),    // 4: off the globe
                  Fix(37.5, 127.002, 40),  // 5: fills the fields, compass stays
                  Fix(37.5, 127.002, 40)}; // 6: moving fix on the same spot: north
    Header h;
    auto at = [&](int second) { h.Show(second * 1'000'000LL, clip); };

    at(0);
    EXPECT_EQ(h.compass.angle(), 0);
    EXPECT_EQ(h.compass.turnCount(), 0);
    EXPECT_TRUE(h.sync.PositionShown());

    at(1);
    EXPECT_EQ(h.compass.angle(), 270);
    at(2);
    EXPECT_EQ(h.compass.angle(), 270);
    EXPECT_EQ(h.compass.turnCount(), 1);
    EXPECT_DOUBLE_EQ(h.numLat.value(), 37.501);
    at(3);
    EXPECT_EQ(h.compass.angle(), 360);

    QSignalSpy lonChanges(&h.numLon, &QDoubleSpinBox::valueChanged);
    at(4);
    EXPECT_TRUE(h.numLat.text().isEmpty());
    EXPECT_TRUE(h.numLon.text().isEmpty());
    EXPECT_FALSE(h.sync.PositionShown());
    EXPECT_EQ(PositionSync::FieldValue(&h.numLat), 0.0);
    EXPECT_EQ(lonChanges.count(), 1); // the map hears of the emptied field
    EXPECT_EQ(h.lblKMH.intValue(), 40);

    h.compass.setAngle(123);
    const int turns = h.compass.turnCount();
    at(5);
    EXPECT_EQ(h.numLon.text(), QLocale().toString(127.002, 'f', 6));
    EXPECT_EQ(h.compass.turnCount(), turns);
    at(6);
    EXPECT_EQ(h.compass.angle(), 360);
}

TEST(PositionSync, CoordinatesAreShownWithSixDecimals)
{
    ClipTelemetry clip;
    clip.fixes = {Fix(37.1234565, -126.9876544, 0)};
    Header h;
    h.Show(0, clip);
    EXPECT_DOUBLE_EQ(h.numLat.value(), 37.123456); // ties go to the even digit
    EXPECT_DOUBLE_EQ(h.numLon.value(), -126.987654);
    EXPECT_EQ(h.lblKMH.digitCount(), 3);
}

TEST(PositionSync, SpeedUnitsOnTheDisplay)
{
    ClipTelemetry clip;
    clip.fixes = {Fix(1, 1, 299), Fix(1, 1, 300), Fix(1, 1, 100)};
    Header h;
    h.sync.SetSpeedUnit(SpeedKnots);
    EXPECT_EQ(h.lblSpeedUnit.text(), "knots");
    h.Show(0, clip);
    EXPECT_EQ(h.lblKMH.intValue(), 161);
    h.Show(1'000'000, clip);
    EXPECT_EQ(h.lblKMH.intValue(), 0);

    // A unit outside 0..2 leaves the label and the number as they were.
    h.sync.SetSpeedUnit(7);
    EXPECT_EQ(h.lblSpeedUnit.text(), "knots");
    h.Show(2'000'000, clip);
    EXPECT_EQ(h.lblKMH.intValue(), 0);
}

TEST(PositionSync, UnitMenuWritesOnlyAnExistingSettingsFile)
{
    QTemporaryDir dir;
    qputenv("ROVANA_PROGRAM_DIR", dir.path().toUtf8());
    const QString conf = dir.path() + "/env/conf.ini";
    Header h;

    h.sync.mnuKmhClick(SpeedMph);
    EXPECT_EQ(h.lblSpeedUnit.text(), "mi/h");
    EXPECT_EQ(h.sync.SpeedUnit(), SpeedMph);
    EXPECT_FALSE(QFile::exists(conf));

    ASSERT_TRUE(QDir().mkpath(dir.path() + "/env"));
    WriteInteger(conf, "CONF", "SPEED", 0);
    h.sync.mnuKmhClick(SpeedKnots);
    EXPECT_EQ(h.lblSpeedUnit.text(), "knots");
    EXPECT_EQ(ReadInteger(conf, "CONF", "SPEED", -1), SpeedKnots);
    qunsetenv("ROVANA_PROGRAM_DIR");
}
