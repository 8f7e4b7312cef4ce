/*
 * Turns raw 32-byte GPS records and 3-byte G-sensor samples into values: little-endian doubles
 * become rounded decimal degrees, speed and calendar fields are unpacked, and a running lastTime
 * fills untimed records.
 */
#include "telemetry/GpsRecordDecoder.h"

#include "telemetry/FixTime.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rovana {

namespace {
// The recorder's clock runs nine hours ahead of the fix time.
constexpr FixTime kClockOffsetSeconds = 9 * 3600;

double LeDouble(const uint8_t *p)
{
    uint64_t bits = 0;
    // Assembled from the highest byte down, so the value is little-endian whatever the host's byte
    // order.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | p[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

int32_t LeInt32(const uint8_t *p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}
} // namespace

double NmeaToDegrees(double stored)
{
    // E.g. 3730.5 gives w 37.305, d 37, minutes 30.5, so 37.508333; trunc keeps a negative value's
    // minutes negative too.
    const double w = stored / 100;
    const double d = std::trunc(w);
    return d + ((w - d) * 100) / 60;
}

double RoundTo6Decimals(double degrees)
{
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return std::nearbyint(degrees * 1000000) / 1000000;
}

GpsFix DecodeGpsRecord(const uint8_t *r, std::optional<FixTime> &lastTime)
{
    GpsFix fix;
    fix.latitude = RoundTo6Decimals(NmeaToDegrees(LeDouble(r)));
    fix.longitude = RoundTo6Decimals(NmeaToDegrees(LeDouble(r + 8)));
    fix.auxValue = std::max(LeInt32(r + 16), 0);
    fix.speedKmh = r[21] == 0xFF ? 0 : int32_t(r[20] | r[21] << 8);
    std::optional<FixTime> own;
    // Year byte 0xFF marks no time; otherwise the year counts from 2000, and invalid fields also
    // leave own empty.
    if (r[22] != 0xFF)
        own = FixTimeFromCalendar({2000 + r[22], r[23], r[24], r[25], r[26], r[27]});
    if (own) {
        fix.fixTime = *own - kClockOffsetSeconds;
        lastTime = fix.fixTime;
    } else if (lastTime) {
        fix.fixTime = *lastTime + 1;
    }
    std::memcpy(fix.auxBytes.data(), r + 28, 4);
    return fix;
}

GSensorSample DecodeGSensorSample(const uint8_t *s)
{
    return {int16_t(s[0] - 127), int16_t(s[1] - 127), int16_t(s[2] - 127)};
}

} // namespace rovana
