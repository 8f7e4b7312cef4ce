#include "telemetry/TelemetryReader.h"

#include "platform/RegularFile.h"
#include "telemetry/ChunkLocator.h"
#include "telemetry/ClipReader.h"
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
    if (error == ECANCELED)
        return {TelemetryReadStatus::Cancelled, {}};
    return {TelemetryReadStatus::CannotOpen, std::generic_category().message(error)};
}

// Where a chunk's records lie: the size field taken as it stands, but only records that
// start inside the file count, and only whole records inside the chunk that holds it when the
// structure placed it, so a damaged size never produces phantom records.
struct ChunkExtent
{
    int64_t dataStart = 0;
    int64_t count = 0;
};

bool ReadChunkExtent(ClipReader &file, int64_t chunk, int64_t end, int64_t fileSize, int recordSize,
                     ChunkExtent &out)
{
    uint8_t header[8] = {};
    // Bytes past the end of the file stay as they were: the buffers start zeroed.
    if (file.Read(chunk, header, sizeof header) < 0)
        return false;
    const int32_t size = int32_t(uint32_t(header[4]) | uint32_t(header[5]) << 8 |
                                 uint32_t(header[6]) << 16 | uint32_t(header[7]) << 24);
    out.dataStart = chunk + 8;
    const int64_t available = std::max<int64_t>(fileSize - out.dataStart, 0);
    int64_t count =
        size < 0 ? 0
                 : std::min<int64_t>(size / recordSize, (available + recordSize - 1) / recordSize);
    if (end >= 0)
        count = std::min<int64_t>(count, std::max<int64_t>(end - out.dataStart, 0) / recordSize);
    out.count = count;
    return true;
}

// Calls decode(record pointer) for every record of the extent, reading in large pieces; the
// last record is zero-filled where the file ends inside it.
template <typename Decode>
bool ForEachRecord(ClipReader &file, const ChunkExtent &extent, int recordSize,
                   const std::stop_token &stop, Decode decode)
{
    constexpr int64_t kPieceRecords = 32768;
    std::vector<uint8_t> piece;
    for (int64_t first = 0; first < extent.count; first += kPieceRecords) {
        if (stop.stop_requested()) {
            errno = ECANCELED;
            return false;
        }
        const int64_t n = std::min(kPieceRecords, extent.count - first);
        piece.assign(size_t(n * recordSize), 0);
        if (file.Read(extent.dataStart + first * recordSize, piece.data(), piece.size()) < 0)
            return false;
        for (int64_t i = 0; i < n; ++i)
            decode(piece.data() + i * recordSize);
    }
    return true;
}

bool IsRiffHead(ClipReader &file, int &error)
{
    uint8_t magic[4] = {};
    const ssize_t got = file.Read(0, magic, sizeof magic);
    error = got < 0 ? errno : 0;
    return got == 4 && std::memcmp(magic, "RIFF", 4) == 0;
}

} // namespace

TelemetryReadResult CheckRiffHead(const std::string &path)
{
    FileHandle file(path);
    if (file.opened().status == OpenFileStatus::NotRegular)
        return {TelemetryReadStatus::NotRegular, kNotRegularFileText};
    if (file.fd() < 0)
        return SystemError(file.opened().error);
    int error = 0;
    ClipReader reader(file.fd(), 4);
    if (IsRiffHead(reader, error))
        return {};
    if (error)
        return SystemError(error);
    return {TelemetryReadStatus::NotRiff, kNotRiffMessage};
}

TelemetryReadResult ReadClipTelemetry(const std::string &path, TelemetrySink &sink,
                                      std::stop_token stop)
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
    // The head, the structure and the telemetry come through one reader: on a card each
    // read is a round trip, and these few pieces lie close together.
    const int64_t fileSize = st.st_size;
    ClipReader reader(fd, fileSize);
    int error = 0;
    if (!IsRiffHead(reader, error))
        return error ? SystemError(error)
                     : TelemetryReadResult{TelemetryReadStatus::NotRiff, kNotRiffMessage};

    TelemetryChunkOffsets chunks;
    if (!LocateTelemetryChunks(reader, chunks, stop))
        return SystemError(errno);

    ChunkExtent fixes, samples;
    if (chunks.gps >= 0 &&
        !ReadChunkExtent(reader, chunks.gps, chunks.gpsEnd, fileSize, kGpsRecordSize, fixes))
        return SystemError(errno);
    if (chunks.gsen >= 0 && !ReadChunkExtent(reader, chunks.gsen, chunks.gsenEnd, fileSize,
                                             kGSensorSampleSize, samples))
        return SystemError(errno);

    sink.fixesBegin(fixes.count);
    std::optional<FixTime> lastTime;
    if (!ForEachRecord(reader, fixes, kGpsRecordSize, stop,
                       [&](const uint8_t *r) { sink.fix(DecodeGpsRecord(r, lastTime)); }))
        return SystemError(errno);
    sink.samplesBegin(samples.count);
    if (!ForEachRecord(reader, samples, kGSensorSampleSize, stop,
                       [&](const uint8_t *s) { sink.sample(DecodeGSensorSample(s)); }))
        return SystemError(errno);
    return {};
}

TelemetryReadResult ReadClipTelemetry(const std::string &path, ClipTelemetry &telemetry,
                                      std::stop_token stop)
{
    TelemetryTables tables;
    TelemetryReadResult r = ReadClipTelemetry(path, tables, std::move(stop));
    if (r.ok())
        telemetry = std::move(tables.tables);
    return r;
}

} // namespace rovana
