#include "telemetry/TelemetryReader.h"
#include "telemetry/FileRead.h"

#include "platform/RegularFile.h"
#include "telemetry/ChunkLocator.h"
#include "telemetry/GpsRecordDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace rovana {

namespace {

class FileHandle
{
public:
    explicit FileHandle(const std::string &path) : opened_(OpenRegularFile(path.c_str())) {}
    ~FileHandle()
    {
        if (opened_.fd >= 0)
            ::close(opened_.fd);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    int fd() const { return opened_.fd; }
    const OpenedFile &opened() const { return opened_; }

private:
    OpenedFile opened_;
};

TelemetryReadResult SystemError(int error)
{
    return {TelemetryReadStatus::CannotOpen, std::generic_category().message(error)};
}

// Where a chunk's records lie: the size field taken as it stands, but only records that
// start inside the file count, so a damaged size never produces phantom records.
struct ChunkExtent
{
    int64_t dataStart = 0;
    int64_t count = 0;
};

bool ReadChunkExtent(int fd, int64_t chunk, int64_t fileSize, int recordSize, ChunkExtent &out)
{
    uint8_t header[8] = {};
    // Bytes past the end of the file stay as they were: the buffers start zeroed.
    if (ReadAt(fd, header, sizeof header, chunk) < 0)
        return false;
    const int32_t size = int32_t(uint32_t(header[4]) | uint32_t(header[5]) << 8 |
                                 uint32_t(header[6]) << 16 | uint32_t(header[7]) << 24);
    out.dataStart = chunk + 8;
    const int64_t available = std::max<int64_t>(fileSize - out.dataStart, 0);
    const int64_t inFile = (available + recordSize - 1) / recordSize;
    out.count = size < 0 ? 0 : std::min<int64_t>(size / recordSize, inFile);
    return true;
}

// Calls decode(record pointer) for every record of the extent, reading in large pieces; the
// last record is zero-filled where the file ends inside it.
template <typename Decode>
bool ForEachRecord(int fd, const ChunkExtent &extent, int recordSize, Decode decode)
{
    constexpr int64_t kPieceRecords = 32768;
    std::vector<uint8_t> piece;
    for (int64_t first = 0; first < extent.count; first += kPieceRecords) {
        const int64_t n = std::min(kPieceRecords, extent.count - first);
        piece.assign(size_t(n * recordSize), 0);
        if (ReadAt(fd, piece.data(), piece.size(), extent.dataStart + first * recordSize) < 0)
            return false;
        for (int64_t i = 0; i < n; ++i)
            decode(piece.data() + i * recordSize);
    }
    return true;
}

} // namespace

TelemetryReadResult ReadClipTelemetry(const std::string &path, ClipTelemetry &telemetry)
{
    FileHandle file(path);
    if (file.opened().status == OpenFileStatus::NotRegular)
        return {TelemetryReadStatus::NotRegular, kNotRegularFileText};
    if (file.fd() < 0)
        return SystemError(file.opened().error);
    const int fd = file.fd();
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return SystemError(errno);

    uint8_t magic[4] = {};
    const ssize_t got = ::pread(fd, magic, sizeof magic, 0);
    if (got < 0)
        return SystemError(errno);
    if (got < 4 || std::memcmp(magic, "RIFF", 4) != 0)
        return {TelemetryReadStatus::NotRiff, kNotRiffMessage};

    TelemetryChunkOffsets chunks;
    if (!FindTelemetryChunks(fd, chunks))
        return SystemError(errno);

    ClipTelemetry result;
    const int64_t fileSize = st.st_size;
    if (chunks.gps >= 0) {
        ChunkExtent extent;
        std::optional<FixTime> lastTime;
        if (!ReadChunkExtent(fd, chunks.gps, fileSize, kGpsRecordSize, extent))
            return SystemError(errno);
        result.fixes.reserve(size_t(extent.count));
        if (!ForEachRecord(fd, extent, kGpsRecordSize, [&](const uint8_t *r) {
                result.fixes.push_back(DecodeGpsRecord(r, lastTime));
            }))
            return SystemError(errno);
    }
    if (chunks.gsen >= 0) {
        ChunkExtent extent;
        if (!ReadChunkExtent(fd, chunks.gsen, fileSize, kGSensorSampleSize, extent))
            return SystemError(errno);
        result.samples.reserve(size_t(extent.count));
        if (!ForEachRecord(fd, extent, kGSensorSampleSize, [&](const uint8_t *s) {
                result.samples.push_back(DecodeGSensorSample(s));
            }))
            return SystemError(errno);
    }
    telemetry = std::move(result);
    return {};
}

} // namespace rovana
