/*
 * Writes a small RIFF file holding only GPS records and one G-sensor sample, so track tests need
 * no real video. Nmea turns decimal degrees into the recorder's stored degree-minute form,
 * EastFrom makes a line of points one second apart, and WriteTrackClip turns each point into a
 * record.
 */
#pragma once
// Small RIFF clips that hold only the recorder's GPS telemetry, for tests of tracks.
#include "make_sample_card/TelemetryWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace rovana::testing {

// Example: 37.558333 gives whole 37 and 0.558333 × 60 = 33.5, so 3733.5. A negative value keeps
// its sign in both parts, so -37.5 gives -3730.
inline double Nmea(double degrees)
{
    const double whole = std::trunc(degrees);
    return whole * 100 + (degrees - whole) * 60;
}

// A small RIFF clip holding only the recorder's telemetry: one fix a second along `points`.
inline void WriteTrackClip(const QString &path,
                           const std::vector<std::pair<double, double>> &points)
{
    QDir().mkpath(QFileInfo(path).path());
    std::vector<sample::GpsRecord> records;
    for (const auto &[lat, lon] : points) {
        sample::GpsRecord r;
        r.latitudeNmea = Nmea(lat);
        r.longitudeNmea = Nmea(lon);
        r.speed = 40;
        // The seconds field is the record's index, so the fixes are one second apart from the same
        // start time.
        r.time = {24, 3, 15, 1, 30, uint8_t(records.size())};
        records.push_back(r);
    }
    // The four zero bytes hold the size until the whole file is built.
    sample::Bytes bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    // A single G-sensor sample with every axis at 127.
    const sample::Bytes block = sample::TelemetryBlock(records, {{127, 127, 127}});
    bytes.insert(bytes.end(), block.begin(), block.end());
    // The RIFF size counts everything after the "RIFF" tag and the size field. It is written
    // little-endian just below.
    const uint32_t riffSize = uint32_t(bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = uint8_t(riffSize >> (8 * i));
    QFile f(path);
    // On failure ASSERT_TRUE records it and returns from this void function, so nothing is
    // written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
}

// Each second moves the longitude east by 0.0003 degrees while the latitude stays the same.
inline std::vector<std::pair<double, double>> EastFrom(double lat, double lon, int seconds)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < seconds; ++i)
        points.push_back({lat, lon + i * 0.0003});
    return points;
}

} // namespace rovana::testing
