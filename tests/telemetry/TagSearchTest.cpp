/*
 * Checks the reader's tag search against BlockScanFind, a plain block-by-block scan used as the
 * reference answer. Each find case runs under every entry of kScanPaths, applied through
 * SetTagScanSettings before the call. Because those settings outlive a test, the TagScan fixture
 * restores the defaults afterwards. ScanForTags is also driven with callbacks that shrink the file
 * or request a stop during the scan. FindTelemetryChunks is checked to look for each chunk id only
 * from its anchor onwards.
 */
#include "telemetry/TagSearch.h"
#include "TelemetryFiles.h"
#include "telemetry/ChunkLocator.h"

#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace rovana::testing {
namespace {

struct OpenFile
{
    // Opens the file read-only for the lifetime of the object and closes the descriptor on
    // destruction.
    explicit OpenFile(const std::string &path) : fd(::open(path.c_str(), O_RDONLY)) {}
    ~OpenFile() { ::close(fd); }
    int fd;
};

// The recorder software's own search, kept literally: 32,767-byte blocks, stepping back over
// a block's tail that begins the tag. The reader must give the same offsets.
int64_t BlockScanFind(int fd, std::string_view tag, int64_t start)
{
    constexpr int64_t kBlock = 32767;
    // A negative start is treated as 0, matching the "negative start counts as 0" case.
    start = std::max<int64_t>(start, 0);
    const int64_t size = ::lseek(fd, 0, SEEK_END);
    // If fewer bytes remain than the tag is long, it cannot be found.
    if (size - start < int64_t(tag.size()))
        return -1;
    std::vector<char> block(kBlock);
    int64_t pos = start;
    for (;;) {
        const int64_t n = ::pread(fd, block.data(), kBlock, pos);
        // pos moves past the bytes just read, so it marks the end of the current block.
        pos += n;
        // A short block, including a failed read returning -1, ends the search with no hit.
        if (n < int64_t(tag.size()))
            return -1;
        const std::string_view view(block.data(), size_t(n));
        const size_t hit = view.find(tag);
        if (hit != std::string_view::npos)
            return pos - n + int64_t(hit);
        // Looks for the longest block tail that matches the start of the tag and moves back over
        // it, so the next block starts on the partial tag. In "false start before the edge", the
        // block ends with "gps" at 32764, pos steps back 3, and "gpsa" is then found at 32767.
        for (size_t tail = tag.size() - 1; tail > 0; --tail) {
            if (view.substr(view.size() - tail) == tag.substr(0, tail)) {
                pos -= int64_t(tail);
                break;
            }
        }
    }
}

// One search: the file contents, the tag to find, the start offset, and the expected offset, with
// -1 meaning not found.
struct FindCase
{
    const char *name;
    FileImage image;
    const char *tag;
    int64_t start;
    int64_t expected;
};

// Every way the scan reaches the bytes: mapped in large windows, mapped in small odd-sized
// windows (a tag across two windows), plain reads; with 16- and 32-byte vectors.
const TagScanSettings kScanPaths[] = {{true, 256 << 20, true},
                                      {true, 70001, false},
                                      {false, 256 << 20, true},
                                      {false, 256 << 20, false}};

std::string Describe(const TagScanSettings &s)
{
    // A label for failure messages naming the read method, the window size and the vector width.
    return (s.mapFiles ? "mapped, window " + std::to_string(s.mappedWindow) : "read") +
           (s.wideVectors ? ", wide vectors" : ", 16-byte vectors");
}

class TagScan : public ::testing::Test
{
protected:
    // Puts back the default scan settings so the last path set by a test does not carry over to
    // the next one.
    void TearDown() override { SetTagScanSettings({}); }
};

TEST_F(TagScan, FindsTheFirstOccurrenceAtOrAfterTheStart)
{
    const FindCase cases[] = {
        {"at the start", FileImage(100).put(0, "gpsa"), "gpsa", 0, 0},
        {"negative start counts as 0", FileImage(100).put(10, "gpsa"), "gpsa", -50, 10},
        {"start past the hit", FileImage(100).put(10, "gpsa").put(60, "gpsa"), "gpsa", 11, 60},
        {"start on the hit", FileImage(100).put(10, "gpsa"), "gpsa", 10, 10},
        {"case-sensitive", FileImage(100).put(10, "GPSA").put(70, "gpsa"), "gpsa", 0, 70},
        {"absent", FileImage(100).put(10, "gps"), "gpsa", 0, -1},
        {"ends the file", FileImage(96).put(96, "gsen"), "gsen", 0, 96},
        {"cut by the end of the file", FileImage(97).put(97, "gse"), "gsen", 0, -1},
        {"start beyond the end", FileImage(100).put(10, "gpsa"), "gpsa", 500, -1},
        {"fewer bytes than a tag", FileImage(0).put(0, "gps"), "gps", 0, -1},
        {"empty file", FileImage(0), "gpsa", 0, -1},
        {"tag is not four bytes", FileImage(100).put(10, "gps0"), "gps", 0, -1},
        {"across the first 32,767-byte block edge", FileImage(70000).put(32765, "gps0"), "gps0", 0,
         32765},
        {"across a later block edge", FileImage(70000).put(2 * 32767 - 2 - 3, "gsen"), "gsen", 100,
         2 * 32767 - 5},
        {"across the 1 MiB read edge", FileImage((1 << 20) + 100).put((1 << 20) - 2, "gsea"),
         "gsea", 0, (1 << 20) - 2},
        {"just before the 1 MiB read edge", FileImage((1 << 20) + 100).put((1 << 20) - 4, "gsea"),
         "gsea", 0, (1 << 20) - 4},
        {"false start before the edge", FileImage(70000).put(32764, "gpsgpsa"), "gpsa", 0, 32767},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.image.bytes());
        OpenFile f(file.path());
        for (const auto &path : kScanPaths) {
            SetTagScanSettings(path);
            EXPECT_EQ(FindTagOffset(f.fd, c.tag, c.start), c.expected) << Describe(path);
        }
        // The reference runs only for four-byte tags, because it would find "gps" at 10 where
        // FindTagOffset must return -1.
        if (std::strlen(c.tag) == 4)
            EXPECT_EQ(BlockScanFind(f.fd, c.tag, c.start), c.expected) << "reference disagrees";
    }
}

// Random files dense in partial and whole tags, some placed on the 32,767-byte block edges
// and on the reader's own read edges: the one-pass search must match the block scan.
TEST_F(TagScan, AgreesWithTheBlockScanOnRandomFiles)
{
    // A fixed seed makes each run produce the same files, so any failure can be reproduced.
    std::mt19937 rng(12345);
    const char *tags[] = {"gpsa", "gps0", "gsea", "gsen"};
    const char alphabet[] = "gpsaen0gx";
    for (int round = 0; round < 60; ++round) {
        // Rounds whose number ends in 0 or 1 (12 of the 60) are just over 1 MiB. The rest are
        // random sizes up to 139,999 bytes.
        const size_t size = round % 10 < 2 ? (1 << 20) + 5000 : rng() % 140000;
        Bytes bytes(size);
        for (auto &b : bytes)
            b = rng() % 8 ? uint8_t(rng()) : uint8_t(alphabet[rng() % 9]);
        FileImage image;
        image.append(bytes);
        for (int k = 0; k < 6 && size > 70000; ++k) {
            // Odd k places a tag up to 4 bytes before 32767 or 65534; even k places one up to 4
            // bytes before 1 MiB. This only happens in files larger than 70,000 bytes.
            const size_t edge = (k % 2 ? 32767 * (1 + rng() % 2) : 1 << 20) - rng() % 5;
            if (edge + 4 <= size)
                image.put(edge, tags[rng() % 4]);
        }
        TempFile file(image.bytes());
        OpenFile f(file.path());
        // The rounds cycle through the four settings in turn.
        const TagScanSettings &path = kScanPaths[round % 4];
        SetTagScanSettings(path);
        SCOPED_TRACE("round " + std::to_string(round) + ", " + Describe(path));
        for (const char *tag : tags) {
            // The starts tried are -1, 0, and a random offset up to the file size inclusive.
            for (int64_t start : {int64_t(-1), int64_t(0), int64_t(rng() % (size + 1))}) {
                ASSERT_EQ(FindTagOffset(f.fd, tag, start), BlockScanFind(f.fd, tag, start))
                    << tag << " from " << start;
            }
        }
        TelemetryChunkOffsets chunks;
        ASSERT_TRUE(FindTelemetryChunks(f.fd, chunks));
        // The expected id offset is the search for the id from the anchor's offset. A missing
        // anchor gives -1, which the reference treats as 0.
        EXPECT_EQ(chunks.gps, BlockScanFind(f.fd, "gps0", BlockScanFind(f.fd, "gpsa", 0)));
        EXPECT_EQ(chunks.gsen, BlockScanFind(f.fd, "gsen", BlockScanFind(f.fd, "gsea", 0)));
    }
}

// A file that shrinks under the scan (a card pulled out) fails the scan; it does not end
// the process.
TEST_F(TagScan, AFileShrinkingDuringTheScanFailsIt)
{
    // A 4 MiB file with one tag near the start and the other near the end, so the file can be cut
    // between the two hits.
    FileImage image(4 << 20);
    image.put(100, "gpsa").put((4 << 20) - 100, "gps0");
    TempFile file(image.bytes());
    for (const auto &path : kScanPaths) {
        SetTagScanSettings(path);
        SCOPED_TRACE(Describe(path));
        OpenFile f(file.path());
        const std::string_view tags[] = {"gpsa", "gps0"};
        std::vector<int64_t> hits;
        errno = 0;
        const bool ok = ScanForTags(f.fd, 0, tags, [&](size_t, int64_t offset) {
            hits.push_back(offset);
            // At the first hit the file is cut to 8192 bytes, leaving the second tag past the new
            // end.
            EXPECT_EQ(::truncate(file.path().c_str(), 8192), 0);
            return true;
        });
        // Reading stops at the new end without an error; a mapping faults there.
        if (path.mapFiles) {
            // Only the mapped paths must fail, with EIO. Plain reads just stop at the new end, so
            // their result is not checked.
            EXPECT_FALSE(ok);
            EXPECT_EQ(errno, EIO);
        }
        EXPECT_EQ(hits, std::vector<int64_t>{100});
        // Restores the full file for the next path by emptying it, growing it back and rewriting
        // the original bytes.
        std::filesystem::resize_file(file.path(), 0);
        std::filesystem::resize_file(file.path(), image.bytes().size());
        std::ofstream(file.path(), std::ios::in | std::ios::out | std::ios::binary)
            .write(reinterpret_cast<const char *>(image.bytes().data()),
                   std::streamsize(image.bytes().size()));
    }
}

// A stop asked for (another clip was opened) ends the scan: before it reads anything, and
// after the hit during which it was asked, however far the next hit lies.
TEST_F(TagScan, AStopEndsTheScan)
{
    // A 9 MiB file with the third tag near the end.
    FileImage image(9 << 20);
    image.put(100, "gpsa").put(200, "gps0").put((9 << 20) - 100, "gsea");
    TempFile file(image.bytes());
    const std::string_view tags[] = {"gpsa", "gps0", "gsea"};
    for (const auto &path : kScanPaths) {
        SetTagScanSettings(path);
        SCOPED_TRACE(Describe(path));
        OpenFile f(file.path());
        // First the stop is requested before the call; then it is requested inside the callback at
        // the first hit.
        for (const bool before : {true, false}) {
            std::stop_source stop;
            if (before)
                stop.request_stop();
            std::vector<int64_t> hits;
            errno = 0;
            const bool ok = ScanForTags(
                f.fd, 0, tags,
                [&](size_t, int64_t offset) {
                    hits.push_back(offset);
                    stop.request_stop();
                    return true;
                },
                stop.get_token());
            // Both cases return false with ECANCELED. The callback stop reports only 100, even
            // though "gps0" lies just 100 bytes further on.
            EXPECT_FALSE(ok);
            EXPECT_EQ(errno, ECANCELED);
            EXPECT_EQ(hits, before ? std::vector<int64_t>{} : std::vector<int64_t>{100});
        }
        std::stop_source stop;
        stop.request_stop();
        // FindTagOffset with a token that is already stopped returns -1, as if nothing were found.
        EXPECT_EQ(FindTagOffset(f.fd, "gsea", 0, stop.get_token()), -1);
    }
}

TEST(FindTelemetryChunks, IdsAreSearchedFromTheirAnchors)
{
    struct Case
    {
        const char *name;
        FileImage image;
        // The expected id offsets, with -1 when none was found.
        int64_t gps, gsen;
    } cases[] = {
        {"id before and after the anchor",
         FileImage(1000).put(100, "gps0").put(500, "gpsa").put(600, "gps0"), 600, -1},
        {"no anchor: the first id", FileImage(1000).put(100, "gps0").put(600, "gps0"), 100, -1},
        {"anchor without a later id", FileImage(1000).put(100, "gsen").put(500, "gsea"), -1, -1},
        {"the blocks are independent",
         FileImage(1000).put(100, "gsea").put(200, "gsen").put(300, "gpsa").put(400, "gps0"), 400,
         200},
        {"second anchor ignored",
         FileImage(1000).put(100, "gpsa").put(200, "gpsa").put(150, "gps0"), 150, -1},
        {"nothing", FileImage(1000), -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.image.bytes());
        OpenFile f(file.path());
        TelemetryChunkOffsets chunks;
        ASSERT_TRUE(FindTelemetryChunks(f.fd, chunks));
        EXPECT_EQ(chunks.gps, c.gps);
        EXPECT_EQ(chunks.gsen, c.gsen);
    }
}

} // namespace
} // namespace rovana::testing
