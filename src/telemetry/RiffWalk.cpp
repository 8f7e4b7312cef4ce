#include "telemetry/RiffWalk.h"

#include "telemetry/ClipReader.h"

#include <algorithm>
#include <cstring>

namespace rovana {

namespace {

// Chunk headers, whole and inside the file.
bool ReadHeaderBytes(ClipReader &reader, int64_t offset, uint8_t *out, size_t n)
{
    return offset >= 0 && offset + int64_t(n) <= reader.fileSize() &&
           reader.Read(offset, out, n) == ssize_t(n);
}

struct ChunkHeader
{
    char id[4];
    uint32_t size;
};

bool Printable(const char (&id)[4])
{
    return std::all_of(id, id + 4, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

bool Is(const char (&id)[4], const char *tag)
{
    return std::memcmp(id, tag, 4) == 0;
}

class Walker
{
public:
    Walker(ClipReader &reader, StructuredTelemetry &out) : reader_(reader), out_(out) {}

    // Walks the chunks from `start` to `end`. Returns false when the structure is not sound;
    // sets done_ once both anchors are found.
    bool walk(int64_t start, int64_t end, int depth)
    {
        int64_t pos = start;
        while (!done_ && end - pos >= 8) {
            ChunkHeader h;
            if (!header(pos, h) || !Printable(h.id) || ++steps_ > kMaxSteps)
                return false;
            const int64_t dataEnd = pos + 8 + int64_t(h.size);
            if (dataEnd > end)
                return false;
            if (Is(h.id, "gpsa") && out_.gps.anchor < 0) {
                out_.gps = anchored(pos, dataEnd, "gps0");
            } else if (Is(h.id, "gsea") && out_.gsen.anchor < 0) {
                out_.gsen = anchored(pos, dataEnd, "gsen");
            } else if ((Is(h.id, "RIFF") || Is(h.id, "LIST")) && h.size >= 4 && depth < kMaxDepth) {
                char form[4];
                if (!ReadHeaderBytes(reader_, pos + 8, reinterpret_cast<uint8_t *>(form), 4))
                    return false;
                // The picture and sound chunks: thousands of them, and never telemetry.
                if (std::memcmp(form, "movi", 4) != 0 && !walk(pos + 12, dataEnd, depth + 1))
                    return false;
            }
            done_ = out_.gps.anchor >= 0 && out_.gsen.anchor >= 0;
            pos = next(dataEnd, h.size, end);
        }
        // Whatever is left must be no more than a pad byte.
        return done_ || end - pos <= 1;
    }

private:
    static constexpr int kMaxDepth = 8;
    static constexpr int64_t kMaxSteps = 100000;

    bool header(int64_t pos, ChunkHeader &h)
    {
        uint8_t b[8];
        if (!ReadHeaderBytes(reader_, pos, b, 8))
            return false;
        std::memcpy(h.id, b, 4);
        h.size = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
        return true;
    }

    // Chunks are padded to an even length; a writer that leaves the pad out is followed too
    // when only the unpadded position holds a chunk that fits.
    int64_t next(int64_t dataEnd, uint32_t size, int64_t end)
    {
        if (size % 2 == 0 || dataEnd >= end)
            return dataEnd;
        if (fits(dataEnd + 1, end) || !fits(dataEnd, end))
            return dataEnd + 1;
        return dataEnd;
    }

    bool fits(int64_t pos, int64_t end)
    {
        ChunkHeader h;
        return end - pos >= 8 && header(pos, h) && Printable(h.id) &&
               pos + 8 + int64_t(h.size) <= end;
    }

    // The anchor chunk at `pos` and the first `id` chunk among the chunks it holds.
    StructuredChunk anchored(int64_t pos, int64_t end, const char *id)
    {
        StructuredChunk c{pos, -1, end};
        for (int64_t p = pos + 8; end - p >= 8; ++steps_) {
            ChunkHeader h;
            if (!header(p, h) || !Printable(h.id) || steps_ > kMaxSteps)
                break;
            if (Is(h.id, id)) {
                c.chunk = p;
                break;
            }
            p += 8 + int64_t(h.size) + (h.size % 2);
        }
        return c;
    }

    ClipReader &reader_;
    StructuredTelemetry &out_;
    bool done_ = false;
    int64_t steps_ = 0;
};

} // namespace

bool WalkRiffForTelemetry(ClipReader &reader, StructuredTelemetry &out)
{
    out = {};
    return Walker(reader, out).walk(0, reader.fileSize(), 0);
}

bool WalkRiffForTelemetry(int fd, int64_t fileSize, StructuredTelemetry &out)
{
    ClipReader reader(fd, fileSize);
    return WalkRiffForTelemetry(reader, out);
}

} // namespace rovana
