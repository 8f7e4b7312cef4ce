#pragma once
// Decoding of the recorder's 32-byte GPS records and 3-byte G-sensor samples.
#include "telemetry/ClipTelemetry.h"

#include <cstdint>
#include <optional>

namespace rovana {

inline constexpr int kGpsRecordSize = 32;
inline constexpr int kGSensorSampleSize = 3;

// Degrees-and-minutes (ddmm.mmmm, sign kept) to decimal degrees.
double NmeaToDegrees(double stored);

// Rounds to 6 decimals, ties to the even neighbour.
double RoundTo6Decimals(double degrees);

// Decodes one record. `lastTime` is the last time decoded in this read (empty before the
// first); a record with a time updates it, a record without one (0xFF year, or fields that
// do not form a valid date and time) gets lastTime + 1 s.
GpsFix DecodeGpsRecord(const uint8_t *record, std::optional<FixTime> &lastTime);

GSensorSample DecodeGSensorSample(const uint8_t *sample);

} // namespace rovana
