#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace rovana {

// Seconds since 1970-01-01 00:00:00 of the recorder's clock minus nine hours (UTC), as a
// plain count so that this header needs no time library. Milliseconds are always 0.
using FixTime = int64_t;

// One GPS record: one per second of clip.
struct GpsFix
{
    double latitude = 0;  // degrees, north positive, 6 decimals
    double longitude = 0; // degrees, east positive, 6 decimals
    double auxValue = 0;  // signed field at record offset 16, negatives as 0
    int32_t speedKmh = 0;
    std::array<uint8_t, 4> auxBytes{};
    // The record's clock; empty while no record of the read carried a time yet.
    std::optional<FixTime> fixTime;
};
// A fix takes 1.5 times its stored 32 bytes: a clip's table stays near the chunk's size.
static_assert(sizeof(GpsFix) <= 48);

// One G-sensor sample: the three stored bytes minus 127 (-127 to 128), in file order. Two
// bytes a value keep a table at twice the stored size.
using SensorValue = int16_t;
struct GSensorSample
{
    SensorValue x = 0;
    SensorValue y = 0;
    SensorValue z = 0;
};

struct ClipTelemetry
{
    std::vector<GpsFix> fixes;
    std::vector<GSensorSample> samples;
};

} // namespace rovana
