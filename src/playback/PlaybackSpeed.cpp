#include "playback/PlaybackSpeed.h"

#include <algorithm>
#include <array>

namespace rovana {

PlaybackSpeedStep SpeedForSliderPosition(int position)
{
    static const std::array<PlaybackSpeedStep, 7> steps{{
        {0.1, QStringLiteral("-x0.1")},
        {0.3, QStringLiteral("-x0.3")},
        {0.7, QStringLiteral("-x0.7")},
        {1.0, QStringLiteral("Normal")},
        {1.3, QStringLiteral("x1.3")},
        {1.7, QStringLiteral("x1.7")},
        {2.0, QStringLiteral("x2")},
    }};
    return steps[static_cast<size_t>(std::clamp(position, -3, 3) + 3)];
}

} // namespace rovana
