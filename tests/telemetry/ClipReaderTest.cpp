// Reads of a clip through the reader that keeps its head, tail and last block: the same bytes
// as reading the file directly, in few reads.
#include "telemetry/ClipReader.h"
#include "TelemetryFiles.h"
#include "telemetry/FileRead.h"

#include <fcntl.h>
#include <unistd.h>

namespace rovana::testing {
namespace {

Bytes Counting(size_t size)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = uint8_t(i * 7 + i / 251);
    return b;
}

TEST(ClipReader, GivesTheFilesBytesWhereverTheReadFalls)
{
    const Bytes bytes = Counting(200000);
    TempFile file(bytes);
    const int fd = ::open(file.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ClipReader reader(fd, int64_t(bytes.size()));
    const int64_t size = int64_t(bytes.size());
    struct Case
    {
        int64_t offset;
        size_t n;
    } cases[] = {
        {0, 4},          {12, 8},           {ClipReader::kHead - 4, 8}, // across the head's end
        {100000, 8},     {100004, 4000},    {104090, 8},                // in and past a block
        {size - 8, 8},   {size - 4, 8},     {size, 8},                  // the tail, past the end
        {size + 100, 8}, {50000, 40000},    {size - 20000, 20000},      // large reads
        {3, 1},          {size - 16384, 1},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> got(c.n, 0xEE), want(c.n, 0xEE);
        const ssize_t a = reader.Read(c.offset, got.data(), c.n);
        const ssize_t b = ReadAt(fd, want.data(), c.n, c.offset);
        EXPECT_EQ(a, b) << "offset " << c.offset << " n " << c.n;
        EXPECT_EQ(got, want) << "offset " << c.offset << " n " << c.n;
    }
    ::close(fd);
}

TEST(ClipReader, HeadersAndTelemetryAtBothEndsTakeOneReadEach)
{
    TempFile file(Counting(1 << 20));
    const int fd = ::open(file.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ClipReader reader(fd, 1 << 20);
    uint8_t b[8];
    // The stream headers near the head, then the chunks and records near the tail.
    for (int64_t at : {0, 12, 24, 4416, 8644, 14298})
        ASSERT_EQ(reader.Read(at, b, 8), 8);
    EXPECT_EQ(reader.reads(), 1);
    for (int64_t at : {(1 << 20) - 3800, (1 << 20) - 1900, (1 << 20) - 8})
        ASSERT_EQ(reader.Read(at, b, 8), 8);
    EXPECT_EQ(reader.reads(), 2);
    // The index's header in the middle, and the next header in the same block.
    ASSERT_EQ(reader.Read(600000, b, 8), 8);
    ASSERT_EQ(reader.Read(600100, b, 8), 8);
    EXPECT_EQ(reader.reads(), 3);
    ::close(fd);
}

TEST(ClipReader, AFileCutShortSinceItsSizeWasTakenReadsWhatIsLeft)
{
    const Bytes bytes = Counting(30000);
    TempFile file(bytes);
    const int fd = ::open(file.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ClipReader reader(fd, 60000); // the size as it was
    uint8_t b[8] = {};
    EXPECT_EQ(reader.Read(60000 - 8, b, 8), 0);
    EXPECT_EQ(reader.Read(29996, b, 8), 4);
    EXPECT_EQ(b[0], bytes[29996]);
    ::close(fd);
}

} // namespace
} // namespace rovana::testing
