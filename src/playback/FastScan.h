#pragma once
#include "playback/PlaybackSpeed.h"

namespace rovana {

// Fast scanning beyond the slider's seven speeds: levels 1 to 3 play at 4, 8 and 16 times,
// level 0 is the slider's own speed.
inline constexpr int kFastScanLevels = 3;

// The factor and speed caption of a level from 1 to kFastScanLevels (clamped).
PlaybackSpeedStep FastScanStep(int level);

} // namespace rovana
