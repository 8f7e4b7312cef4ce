// The clips of make-sample-card read back: what the tool wrote is what the reader gives.
#include "make_sample_card/SampleDrive.h"
#include "support/sample_card.h"
#include "telemetry/FixTime.h"
#include "telemetry/GpsRecordDecoder.h"
#include "telemetry/TelemetryReader.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rovana::testing {
namespace {

// A small card of this test's own: the layout and telemetry of the default card, small
// pictures so it is made in a moment.
QString SmallCard()
{
    // The directory and the build result are statics, so the card is made once per binary and
    // stays until exit.
    static QTemporaryDir dir;
    static const bool made =
        makeSampleCard(dir.path(), {"--front", "320x180", "--rear", "320x180", "--hd", "256x144",
                                    "--fps", "5", "--clips", "1"});
    // The path ends in a slash so a folder name can be appended directly. It is empty when the
    // tool failed.
    return made ? dir.path() + "/" : QString();
}

// Lists the folder's matching files sorted by name and picks the one at the given index.
std::string ClipPath(const QString &folder, const char *pattern, int index = 0)
{
    const QString dir = SmallCard() + folder;
    const QStringList names = QDir(dir).entryList({pattern}, QDir::Files, QDir::Name);
    // Returns an empty path when there are too few files, and the following read of that path is
    // expected to fail.
    if (names.size() <= index)
        return {};
    return (dir + "/" + names[index]).toStdString();
}

TEST(SampleClipTelemetry, ReadsTheDriveWrittenIntoTheClip)
{
    ASSERT_FALSE(SmallCard().isEmpty());
    ClipTelemetry first;
    ASSERT_TRUE(ReadClipTelemetry(ClipPath("Normal", "*.avi"), first).ok());
    ASSERT_FALSE(first.fixes.empty());
    // The first fix of the first clip: the drive's starting point and the clock's 10:30:00 moved
    // back nine hours.
    EXPECT_DOUBLE_EQ(first.fixes[0].latitude, 37.558333);
    EXPECT_DOUBLE_EQ(first.fixes[0].longitude, 126.883538);
    EXPECT_EQ(FixTimeIsoText(*first.fixes[0].fixTime), "2024-03-15T01:30:00");

    // The second clip of Normal/ continues the drive at second 6 (default length 6 s).
    const std::string path = ClipPath("Normal", "*.avi", 1);
    ASSERT_FALSE(path.empty());
    ClipTelemetry t;
    ASSERT_TRUE(ReadClipTelemetry(path, t).ok());

    // The records the test compares against, from sample::DriveRecords(6, 6), matched field by
    // field with the second clip.
    const auto written = sample::DriveRecords(6, 6);
    ASSERT_EQ(t.fixes.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        // The expected degrees go through the same conversion and rounding as the reader, so the
        // comparison can be exact.
        EXPECT_DOUBLE_EQ(t.fixes[i].latitude,
                         RoundTo6Decimals(NmeaToDegrees(written[i].latitudeNmea)));
        EXPECT_DOUBLE_EQ(t.fixes[i].longitude,
                         RoundTo6Decimals(NmeaToDegrees(written[i].longitudeNmea)));
        EXPECT_EQ(t.fixes[i].speedKmh, written[i].speed);
        EXPECT_EQ(t.fixes[i].auxBytes, written[i].auxBytes);
        ASSERT_TRUE(t.fixes[i].fixTime);
        // Recorder clock 10:30:06 onwards, minus nine hours.
        const int second = 6 + int(i);
        // Seconds below ten get a leading zero: 6 becomes "06" and 11 stays "11".
        EXPECT_EQ(FixTimeIsoText(*t.fixes[i].fixTime), std::string("2024-03-15T01:30:") +
                                                           (second < 10 ? "0" : "") +
                                                           std::to_string(second));
    }
    const auto samples = sample::DriveSamples(6, 6, false);
    ASSERT_EQ(t.samples.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(t.samples[i].z, samples[i][2] - 127) << i;
}

TEST(SampleClipTelemetry, EventClipsCarryAJoltAndMp4ClipsAreNotRiff)
{
    ClipTelemetry t;
    ASSERT_TRUE(ReadClipTelemetry(ClipPath("Event", "*.avi"), t).ok());
    int largest = 0;
    for (const auto &s : t.samples)
        largest = std::max({largest, std::abs(s.x), std::abs(s.z)});
    // An event clip must hold at least one x or z value of magnitude 60 or more.
    EXPECT_GE(largest, 60);

    // Keeps a copy so the failed read can be checked for leaving the earlier result unchanged.
    ClipTelemetry kept = t;
    // An MP4 clip is reported as NotRiff, and the sample count below shows that t was not
    // modified.
    EXPECT_EQ(ReadClipTelemetry(ClipPath("Normal", "*.mp4"), t).status,
              TelemetryReadStatus::NotRiff);
    EXPECT_EQ(t.samples.size(), kept.samples.size());
}

} // namespace
} // namespace rovana::testing
