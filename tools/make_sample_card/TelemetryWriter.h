#pragma once
// The recorder's telemetry bytes: GPS records, G-sensor samples, the chunks that carry them and
// their anchors, and appending them to a file. Plain C++ so tests can build files with it.
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace rovana::sample {

using Bytes = std::vector<uint8_t>;

// One GPS record as the recorder stores it (32 bytes once encoded).
struct GpsRecord
{
    double latitudeNmea = 0;  // ddmm.mmmm, negative south
    double longitudeNmea = 0; // dddmm.mmmm, negative west
    int32_t auxValue = 0;
    uint16_t speed = 0; // km/h; a high byte of 0xFF means "no speed"
    // Year minus 2000, month, day, hour, minute, second; a first byte of 0xFF: no time.
    std::array<uint8_t, 6> time{0xFF, 0, 0, 0, 0, 0};
    std::array<uint8_t, 4> auxBytes{};
};

// Three stored G-sensor bytes (value + 127 each).
using GSensorBytes = std::array<uint8_t, 3>;

inline void PutBytes(Bytes &out, const void *data, size_t n)
{
    const auto *p = static_cast<const uint8_t *>(data);
    out.insert(out.end(), p, p + n);
}

inline void PutTag(Bytes &out, const char *tag)
{
    PutBytes(out, tag, 4);
}

inline void PutLe32(Bytes &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void PutLeDouble(Bytes &out, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

inline std::array<uint8_t, 32> EncodeGpsRecord(const GpsRecord &r)
{
    Bytes b;
    b.reserve(32);
    PutLeDouble(b, r.latitudeNmea);
    PutLeDouble(b, r.longitudeNmea);
    PutLe32(b, static_cast<uint32_t>(r.auxValue));
    b.push_back(static_cast<uint8_t>(r.speed & 0xFF));
    b.push_back(static_cast<uint8_t>(r.speed >> 8));
    PutBytes(b, r.time.data(), 6);
    PutBytes(b, r.auxBytes.data(), 4);
    std::array<uint8_t, 32> out{};
    std::memcpy(out.data(), b.data(), 32);
    return out;
}

// id, signed 32-bit size, data. `sizeField` overrides the stored size (for damaged files).
inline Bytes DataChunk(const char *id, const Bytes &data,
                       std::optional<int32_t> sizeField = std::nullopt)
{
    Bytes out;
    PutTag(out, id);
    PutLe32(out, static_cast<uint32_t>(sizeField.value_or(static_cast<int32_t>(data.size()))));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

inline Bytes GpsData(const std::vector<GpsRecord> &records)
{
    Bytes data;
    data.reserve(records.size() * 32);
    for (const auto &r : records) {
        const auto rec = EncodeGpsRecord(r);
        data.insert(data.end(), rec.begin(), rec.end());
    }
    return data;
}

inline Bytes GSensorData(const std::vector<GSensorBytes> &samples)
{
    Bytes data;
    data.reserve(samples.size() * 3);
    for (const auto &s : samples)
        data.insert(data.end(), s.begin(), s.end());
    return data;
}

// A RIFF chunk (id, size, payload, pad byte to an even length): what a RIFF reader skips.
inline Bytes RiffChunk(const char *id, const Bytes &payload)
{
    Bytes out = DataChunk(id, payload);
    if (payload.size() % 2)
        out.push_back(0);
    return out;
}

// The recorder's telemetry as two RIFF chunks named by the anchors: "gpsa" holding the "gps0"
// chunk and "gsea" holding the "gsen" chunk. A reader of the RIFF tree skips both.
inline Bytes TelemetryBlock(const std::vector<GpsRecord> &records,
                            const std::vector<GSensorBytes> &samples)
{
    Bytes out = RiffChunk("gpsa", DataChunk("gps0", GpsData(records)));
    const Bytes gsen = RiffChunk("gsea", DataChunk("gsen", GSensorData(samples)));
    out.insert(out.end(), gsen.begin(), gsen.end());
    return out;
}

// Appends `block` to the file and, when the file is one RIFF chunk, grows its RIFF size so the
// block lies inside it. Returns false with a reason in `error`.
inline bool AppendToRiffFile(const std::string &path, const Bytes &block, std::string *error)
{
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!f) {
        if (error)
            *error = "cannot open " + path;
        return false;
    }
    f.seekg(0, std::ios::end);
    const auto fileSize = static_cast<uint64_t>(f.tellg());
    uint8_t head[8] = {};
    f.seekg(0);
    f.read(reinterpret_cast<char *>(head), 8);
    const bool riff = f.gcount() == 8 && std::memcmp(head, "RIFF", 4) == 0;
    const uint32_t riffSize = head[4] | head[5] << 8 | head[6] << 16 | uint32_t(head[7]) << 24;
    f.clear();
    f.seekp(0, std::ios::end);
    // Keep chunks word-aligned inside the RIFF tree.
    if (riff && fileSize % 2)
        f.put(0);
    f.write(reinterpret_cast<const char *>(block.data()), std::streamsize(block.size()));
    if (riff && uint64_t(riffSize) + 8 == fileSize) {
        const uint64_t grown = uint64_t(riffSize) + (fileSize % 2) + block.size();
        if (grown <= 0xFFFFFFFFu) {
            Bytes size;
            PutLe32(size, static_cast<uint32_t>(grown));
            f.seekp(4);
            f.write(reinterpret_cast<const char *>(size.data()), 4);
        }
    }
    f.flush();
    if (!f) {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace rovana::sample
