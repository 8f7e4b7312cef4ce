/*
 * Maps a fast-scan level, clamped to 1..kFastScanLevels, to factor 2 << level with caption x4, x8
 * or x16.
 */
#include "playback/FastScan.h"

#include <algorithm>

namespace rovana {

PlaybackSpeedStep FastScanStep(int level)
{
    const int l = std::clamp(level, 1, kFastScanLevels);
    const double factor = 2 << l; // 4, 8, 16
    return {factor, QStringLiteral("x%1").arg(int(factor))};
}

} // namespace rovana
