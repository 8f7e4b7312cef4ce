/*
 * Tests ReadClipTelemetry against clip images built in memory with FileImage and written to disk
 * through TempFile. Failed reads must return the right status and message and leave the caller's
 * table as Previous() filled it, while successful reads replace both tables. The cases cover the
 * RIFF check, files that cannot be opened, special files, which GPS and G-sensor chunks the
 * anchors select, size fields that disagree with the file, the time rules, cancellation through a
 * stop token, and offsets past 2 GiB.
 */
#include "telemetry/TelemetryReader.h"
#include "TelemetryFiles.h"
#include "telemetry/FixTime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rovana::testing {
namespace {

using sample::DataChunk;
using sample::GpsData;
using sample::GpsRecord;
using sample::GSensorData;

// Builds a GPS record from an NMEA-style latitude with a fixed longitude. 3733.5 reads as 37
// degrees 33.5 minutes, which is 37.558333, and 12653.0123 reads as 126.883538; these are the
// values the tests below expect.
GpsRecord Fix(double latitudeNmea, uint16_t speed = 0)
{
    GpsRecord r;
    r.latitudeNmea = latitudeNmea;
    r.longitudeNmea = 12653.0123;
    r.speed = speed;
    return r;
}

// Gives an image that begins with the RIFF tag. The tests place their chunks beyond its first
// bytes, and FileImage fills every gap with 'x'.
FileImage Riff()
{
    return FileImage().put(0, "RIFF\x10\0\0\0AVI LIST");
}

// A table the failed reads must leave alone.
ClipTelemetry Previous()
{
    // Sets one fix and one sample to values that ExpectUnchanged checks, so a read that resizes or
    // writes either table is caught.
    ClipTelemetry t;
    t.fixes.resize(3);
    t.fixes[1].speedKmh = 77;
    t.samples.resize(5);
    t.samples[4].z = 9;
    return t;
}

void ExpectUnchanged(const ClipTelemetry &t)
{
    ASSERT_EQ(t.fixes.size(), 3u);
    EXPECT_EQ(t.fixes[1].speedKmh, 77);
    ASSERT_EQ(t.samples.size(), 5u);
    EXPECT_EQ(t.samples[4].z, 9);
}

TEST(ReadClipTelemetry, RefusesFilesThatAreNotRiff)
{
    // The file must be refused for a wrong case, a wrong letter, too few bytes, or RIFF shifted by
    // one byte. "\0IFF" has strlen 0, so, like "", it yields an empty file.
    const char *heads[] = {"RIFX", "riff", "XIFF", "RIF", "", "\0IFF", " RIFF"};
    for (const char *head : heads) {
        SCOPED_TRACE(head);
        FileImage image = FileImage().put(0, Bytes(head, head + std::strlen(head)));
        // Each head of four or more bytes also gets a valid GPS chunk at 100, so the refusal comes
        // from the head and not from a lack of telemetry.
        if (std::strlen(head) >= 4)
            image.put(100, DataChunk("gps0", GpsData({Fix(3733.5)})));
        TempFile file(image.bytes());
        ClipTelemetry t = Previous();
        const TelemetryReadResult r = ReadClipTelemetry(file.path(), t);
        EXPECT_EQ(r.status, TelemetryReadStatus::NotRiff);
        EXPECT_EQ(r.errorText, "This blackbox clip is not RIFF format !");
        ExpectUnchanged(t);
    }
}

TEST(ReadClipTelemetry, ReportsFilesThatCannotBeOpened)
{
    const struct
    {
        std::string path;
        const char *text;
    } cases[] = {
        {::testing::TempDir() + "/no such clip.avi", "No such file or directory"},
    };
    // Each case sets its own expected text; for a missing file, the system's message is expected
    // word for word.
    for (const auto &c : cases) {
        ClipTelemetry t = Previous();
        const TelemetryReadResult r = ReadClipTelemetry(c.path, t);
        EXPECT_EQ(r.status, TelemetryReadStatus::CannotOpen) << c.path;
        EXPECT_EQ(r.errorText, c.text);
        ExpectUnchanged(t);
    }
}

TEST(ReadClipTelemetry, RefusesSpecialFilesWithoutWaitingOnThem)
{
    // A FIFO without a writer would block an ordinary open forever.
    const std::string fifo = ::testing::TempDir() + "/telemetry_fifo.avi";
    ::unlink(fifo.c_str());
    // Any FIFO left by an earlier run is removed first, because mkfifo fails on a path that
    // already exists.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = ::testing::TempDir() + "/telemetry_fifo_link.avi";
    ::unlink(link.c_str());
    // A symbolic link to the FIFO must get the same NotRegular result as the FIFO itself.
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    // The temporary folder and /dev/zero, a device that never reaches end of file, must be refused
    // with NotRegular as well.
    for (const std::string &path : {fifo, link, ::testing::TempDir(), std::string("/dev/zero")}) {
        ClipTelemetry t = Previous();
        const TelemetryReadResult r = ReadClipTelemetry(path, t);
        EXPECT_EQ(r.status, TelemetryReadStatus::NotRegular) << path;
        EXPECT_EQ(r.errorText, "is not a regular file");
        ExpectUnchanged(t);
    }
    ::unlink(link.c_str());
    ::unlink(fifo.c_str());
}

TEST(ReadClipTelemetry, ARiffFileWithoutChunksEmptiesBothTables)
{
    // Both anchors are present, but no "gps0" or "gsen" chunk follows them, and the three-letter
    // tags must not match. The read still succeeds and clears what Previous() put in.
    TempFile file(Riff().put(200, "gpsa gsea gps gse").bytes());
    ClipTelemetry t = Previous();
    EXPECT_TRUE(ReadClipTelemetry(file.path(), t).ok());
    EXPECT_TRUE(t.fixes.empty());
    EXPECT_TRUE(t.samples.empty());
}

TEST(ReadClipTelemetry, ReadsTheChunksAfterTheirAnchors)
{
    // "gps0" at 100, "gpsa" at 500, "gps0" at 600: the records of the chunk at 600.
    FileImage image = Riff()
                          .put(100, DataChunk("gps0", GpsData({Fix(1000), Fix(1100)})))
                          .put(500, "gpsa")
                          .put(600, DataChunk("gps0", GpsData({Fix(3733.5, 300)})))
                          .put(800, "gsea")
                          .put(900, DataChunk("gsen", {0x7F, 0x80, 0x00, 1, 2, 3}));
    TempFile file(image.bytes());
    ClipTelemetry t;
    // The chunk at 600 is read because it follows the "gpsa" at 500, giving latitude 3733.5 and
    // speed 300. The "gsen" at 900 holds six bytes, which make two samples, and each byte is read
    // less 127, so 0x7F, 0x80 and 0x00 give 0, 1 and -127.
    ASSERT_TRUE(ReadClipTelemetry(file.path(), t).ok());
    ASSERT_EQ(t.fixes.size(), 1u);
    EXPECT_DOUBLE_EQ(t.fixes[0].latitude, 37.558333);
    EXPECT_DOUBLE_EQ(t.fixes[0].longitude, 126.883538);
    EXPECT_EQ(t.fixes[0].speedKmh, 300);
    ASSERT_EQ(t.samples.size(), 2u);
    EXPECT_EQ(t.samples[0].x, 0);
    EXPECT_EQ(t.samples[0].y, 1);
    EXPECT_EQ(t.samples[0].z, -127);

    // Without any "gpsa" the first chunk counts.
    FileImage noAnchor = image;
    // Overwriting the tag at 500 removes the only GPS anchor, so the chunk at 100 is read instead:
    // two fixes, the second from 1100, that is 11 degrees 0 minutes.
    noAnchor.put(500, "xxxx");
    TempFile second(noAnchor.bytes());
    // t still holds the first result, and this read must replace it.
    ASSERT_TRUE(ReadClipTelemetry(second.path(), t).ok());
    ASSERT_EQ(t.fixes.size(), 2u);
    EXPECT_DOUBLE_EQ(t.fixes[1].latitude, 11.0);
}

// A read asked to stop (another clip was opened) ends as cancelled and leaves the tables
// alone, whether it searches byte by byte or follows the structure.
TEST(ReadClipTelemetry, AStoppedReadIsCancelledAndChangesNothing)
{
    const Bytes chunks = sample::TelemetryBlock({Fix(1000)}, {{1, 2, 3}});
    Bytes wellFormed;
    // The size field counts the "AVI " tag plus the chunks, so a reader that follows the structure
    // reaches the chunks directly.
    sample::PutTag(wellFormed, "RIFF");
    sample::PutLe32(wellFormed, uint32_t(chunks.size() + 4));
    sample::PutTag(wellFormed, "AVI ");
    wellFormed.insert(wellFormed.end(), chunks.begin(), chunks.end());
    const struct
    {
        const char *name;
        Bytes file;
    } cases[] = {
        {"chunks not well formed", Riff().put(600, chunks).bytes()},
        {"well formed", wellFormed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.file);
        ClipTelemetry t;
        // An unstopped read first proves that the file yields a fix, so the Cancelled status below
        // can only come from the stop request.
        ASSERT_TRUE(ReadClipTelemetry(file.path(), t).ok());
        ASSERT_EQ(t.fixes.size(), 1u);
        t = Previous();
        std::stop_source stop;
        // The stop is requested before the call begins.
        stop.request_stop();
        EXPECT_EQ(ReadClipTelemetry(file.path(), t, stop.get_token()).status,
                  TelemetryReadStatus::Cancelled);
        ExpectUnchanged(t);
    }
}

// The size field against what the file holds: whole records only, never more than start
// inside the file, the last one zero-filled where the file ends inside it.
TEST(ReadClipTelemetry, TakesTheRecordCountFromTheSizeWithinTheFile)
{
    const Bytes twoFixes = GpsData({Fix(3733.5, 40), Fix(3729.8, 41)});
    const Bytes sixBytes = {0x7F, 0x7F, 0x7F, 0x80, 0x81, 0x82};
    const struct
    {
        const char *name;
        int32_t gpsSize;
        int32_t gsenSize;
        size_t expectedFixes, expectedSamples;
    } cases[] = {
        {"exact", 64, 6, 2, 2},
        {"size 31: no record", 31, 5, 0, 1},
        {"size 33: one record, two bytes ignored", 33, 6, 1, 2},
        {"size 0", 0, 0, 0, 0},
        {"negative sizes", -32, -3, 0, 0},
        {"most negative size", INT32_MIN, INT32_MIN, 0, 0},
        // The G-sensor chunk then runs on to the end of the file: 164 bytes, 55 samples.
        {"huge sizes", INT32_MAX, INT32_MAX, 2, 55},
    };
    // Each case changes only the size fields over the same data. 64 bytes hold two 32-byte fixes,
    // so a size of 31 gives none and 33 gives one; a G-sensor size of 5 gives one three-byte
    // sample. Zero and negative sizes give empty tables. With INT32_MAX the G-sensor data, which
    // starts at 112, runs to the file's end at 276: that is 164 bytes, and (164 + 2) / 3 = 55
    // samples.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FileImage image = Riff()
                              .put(100, "gsea")
                              .put(104, DataChunk("gsen", sixBytes, c.gsenSize))
                              .put(200, "gpsa")
                              .put(204, DataChunk("gps0", twoFixes, c.gpsSize));
        TempFile file(image.bytes());
        ClipTelemetry t = Previous();
        ASSERT_TRUE(ReadClipTelemetry(file.path(), t).ok());
        EXPECT_EQ(t.fixes.size(), c.expectedFixes);
        EXPECT_EQ(t.samples.size(), c.expectedSamples);
        // The second fix's latitude is checked only when both fixes are read; 3729.8 gives
        // 37.496667.
        if (t.fixes.size() == 2)
            EXPECT_DOUBLE_EQ(t.fixes[1].latitude, 37.496667);
    }
}

TEST(ReadClipTelemetry, ZeroFillsARecordCutByTheEndOfTheFile)
{
    // Speed 0x1234 spans two bytes, so the cut can leave only the low one.
    const Bytes fixes = GpsData({Fix(3733.5, 40), Fix(3729.8, 0x1234)});
    // The second record ends after its speed bytes' low byte: 21 of 32 bytes present.
    FileImage image =
        Riff()
            .put(100, "gsea")
            .put(104, DataChunk("gsen", {0x80, 0x81, 0x82, 0x90}, 3000))
            .put(200, "gpsa")
            .put(204, DataChunk("gps0", Bytes(fixes.begin(), fixes.begin() + 53), 1 << 20));
    TempFile file(image.bytes());
    ClipTelemetry t;
    ASSERT_TRUE(ReadClipTelemetry(file.path(), t).ok());
    ASSERT_EQ(t.fixes.size(), 2u);
    EXPECT_DOUBLE_EQ(t.fixes[1].latitude, 37.496667);
    // Only the speed's low byte, 0x34, survives the cut; its high byte and the four aux bytes read
    // as zero.
    EXPECT_EQ(t.fixes[1].speedKmh, 0x34);
    EXPECT_EQ(t.fixes[1].auxBytes, (std::array<uint8_t, 4>{}));
    // The G-sensor chunk runs on into the GPS bytes up to the end of the file.
    const size_t fileSize = image.bytes().size();
    // The G-sensor data starts at 104 + 8 = 112. Here 153 bytes remain to the end of the file,
    // giving (153 + 2) / 3 = 51 samples, rounded up.
    EXPECT_EQ(t.samples.size(), (fileSize - 112 + 2) / 3);
    EXPECT_EQ(t.samples[0].x, 1);
    // The second sample starts at the fourth byte, 0x90, which is read less 127 like the others.
    EXPECT_EQ(t.samples[1].x, 0x90 - 127);
}

TEST(ReadClipTelemetry, AppliesTheTimeRulesAcrossTheChunk)
{
    std::vector<GpsRecord> records(4, Fix(3733.5));
    // These bytes must read as the time below. Record 2 carries month 0, and records 1 and 3 carry
    // no time set here.
    records[0].time = {0x18, 0x03, 0x0F, 0x0A, 0x1E, 0x00};
    records[2].time = {0x18, 0x00, 0x0F, 0x0A, 0x1E, 0x05}; // month 0: read without time
    TempFile file(Riff().put(64, "gpsa").append(DataChunk("gps0", GpsData(records))).bytes());
    ClipTelemetry t;
    ASSERT_TRUE(ReadClipTelemetry(file.path(), t).ok());
    ASSERT_EQ(t.fixes.size(), 4u);
    // Every fix must get a time. The three fixes after the first all read one second later,
    // including the one with month 0.
    for (const auto &fix : t.fixes)
        ASSERT_TRUE(fix.fixTime);
    EXPECT_EQ(FixTimeIsoText(*t.fixes[0].fixTime), "2024-03-15T01:30:00");
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(FixTimeIsoText(*t.fixes[i].fixTime), "2024-03-15T01:30:01");
}

// 64-bit offsets: chunks that start beyond 2 GiB are found and read. A sparse file keeps this
// cheap on disk.
TEST(ReadClipTelemetry, FindsChunksBeyondTwoGibibytes)
{
    // 2^31 + 4093 = 2147487741, which is past any offset a signed 32-bit value can hold and is not
    // on a block boundary.
    const int64_t far = (int64_t(1) << 31) + 4093;
    std::string path = ::testing::TempDir() + "/telemetry_far_" + std::to_string(::getpid());
    const Bytes head = Riff().bytes();
    const Bytes tail = FileImage()
                           .put(0, "gsea")
                           .put(8, DataChunk("gsen", {0x7F, 0x80, 0x00}))
                           .put(30, "gpsa")
                           .put(40, DataChunk("gps0", GpsData({Fix(3733.5, 99)})))
                           .bytes();
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), ssize_t(head.size()));
    // Writing the head at 0 and the tail at far leaves a hole between them that takes no disk
    // space.
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), far), ssize_t(tail.size()));
    ::close(fd);
    ClipTelemetry t;
    // The result is kept so the file is removed before any assertion can end the test.
    const bool ok = ReadClipTelemetry(path, t).ok();
    ::unlink(path.c_str());
    ASSERT_TRUE(ok);
    ASSERT_EQ(t.fixes.size(), 1u);
    // The anchors at 0 and 30 inside the tail select these chunks: speed 99, and one sample whose
    // second byte, 0x80, reads as 1.
    EXPECT_EQ(t.fixes[0].speedKmh, 99);
    ASSERT_EQ(t.samples.size(), 1u);
    EXPECT_EQ(t.samples[0].y, 1);
}

} // namespace
} // namespace rovana::testing
