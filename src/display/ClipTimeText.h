#pragma once
#include <QString>
#include <cstdint>
#include <limits>

namespace rovana {

// The player's "no time known" value.
inline constexpr int64_t kUnknownClipTime = std::numeric_limits<int64_t>::min();

// Whole seconds of a player time in microseconds: 5 ms are added first so that 0.995 s
// already counts as 1 s, the division truncates toward zero and only the low 32 bits are
// kept. Must not be called with kUnknownClipTime.
int32_t ClipSecond(int64_t timeUs);

// "hh:mm:ss" of a second count (hours do not wrap at 24, each field two digits at least).
QString ClipTimeText(int32_t secs);

// True when the clip path names a recorder AVI file (extension ".avi" in any case): only
// those carry telemetry to show.
bool IsAviClipPath(const QString &path);

} // namespace rovana
