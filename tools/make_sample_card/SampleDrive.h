#pragma once
// A deterministic drive for sample cards: one GPS record per second and G-sensor samples,
// the same for the same arguments, so tests can recompute what a sample clip holds.
#include "make_sample_card/TelemetryWriter.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace rovana::sample {

// Recorder clock (local time of the recorder) as calendar fields.
struct CivilTime
{
    int year, month, day, hour, minute, second;
};

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
inline int64_t DaysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

inline int64_t SecondsFromCivil(const CivilTime &t)
{
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

inline CivilTime CivilFromSeconds(int64_t s)
{
    int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    int64_t rem = s - days * 86400;
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    const int y = int(yoe + era * 400 + (m <= 2));
    return {y, m, d, int(rem / 3600), int(rem / 60 % 60), int(rem % 60)};
}

// Where every sample drive starts: Seoul, 15 March 2024 10:30:00 on the recorder's clock.
inline constexpr CivilTime kDriveStart{2024, 3, 15, 10, 30, 0};
inline constexpr double kStartLatitude = 37.558333;
inline constexpr double kStartLongitude = 126.883538;
inline constexpr int kGSensorRate = 10; // samples per second

inline double DegreesToNmea(double degrees)
{
    const double a = std::fabs(degrees);
    const double d = std::floor(a);
    const double v = std::round((d * 100 + (a - d) * 60) * 10000) / 10000; // ddmm.mmmm
    return degrees < 0 ? -v : v;
}

// Speed in km/h at drive second s: town driving with a stop every three minutes.
inline int DriveSpeed(int64_t s)
{
    if (s % 180 >= 150 && s % 180 < 165)
        return 0;
    const double v = 48 + 30 * std::sin(s * 2 * M_PI / 97) + 9 * std::sin(s * 2 * M_PI / 23);
    return v < 0 ? 0 : int(std::lround(v));
}

// Heading in degrees clockwise from north at drive second s.
inline double DriveHeading(int64_t s)
{
    return std::fmod(60 + 110 * std::sin(s * 2 * M_PI / 300) + 360, 360);
}

// GPS records for drive seconds [first, first + count).
inline std::vector<GpsRecord> DriveRecords(int64_t first, int count)
{
    double lat = kStartLatitude, lon = kStartLongitude;
    std::vector<GpsRecord> out;
    out.reserve(count);
    const int64_t start = SecondsFromCivil(kDriveStart);
    for (int64_t s = 0; s < first + count; ++s) {
        const int speed = DriveSpeed(s);
        if (s >= first) {
            GpsRecord r;
            r.latitudeNmea = DegreesToNmea(lat);
            r.longitudeNmea = DegreesToNmea(lon);
            r.auxValue = 38 + int(std::lround(6 * std::sin(s / 40.0)));
            r.speed = uint16_t(speed);
            const CivilTime t = CivilFromSeconds(start + s);
            r.time = {uint8_t(t.year - 2000), uint8_t(t.month),  uint8_t(t.day),
                      uint8_t(t.hour),        uint8_t(t.minute), uint8_t(t.second)};
            r.auxBytes = {'A', uint8_t(7 + s / 45 % 5), 0, 0};
            out.push_back(r);
        }
        const double metres = speed / 3.6;
        const double h = DriveHeading(s) * M_PI / 180;
        lat += metres * std::cos(h) / 111320.0;
        lon += metres * std::sin(h) / (111320.0 * std::cos(lat * M_PI / 180));
    }
    return out;
}

// G-sensor samples for drive seconds [first, first + count); `impact` puts a jolt in the
// middle, as in an event clip.
inline std::vector<GSensorBytes> DriveSamples(int64_t first, int count, bool impact)
{
    std::vector<GSensorBytes> out;
    const int n = count * kGSensorRate;
    out.reserve(n);
    uint32_t seed = uint32_t(first * 2654435761u) ^ 0x9E3779B9u;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 29) - 4; // -4..3
    };
    auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int i = 0; i < n; ++i) {
        const double t = double(first) + double(i) / kGSensorRate;
        const int64_t s = first + i / kGSensorRate;
        const int accel = DriveSpeed(s + 1) - DriveSpeed(s);
        int x = 127 + int(std::lround(10 * std::sin(t * 0.9))) + noise();
        int y = 127 + int(std::lround(5 * std::sin(t * 7.1))) + noise() / 2;
        int z = 127 + accel * 3 + noise();
        if (impact && std::abs(i - n / 2) <= 2) {
            const int k = 3 - std::abs(i - n / 2);
            x += 25 * k;
            y -= 12 * k;
            z -= 30 * k;
        }
        out.push_back({clamp(x), clamp(y), clamp(z)});
    }
    return out;
}

} // namespace rovana::sample
