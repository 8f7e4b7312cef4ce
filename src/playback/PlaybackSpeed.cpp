/*
 * Maps a speed-slider position to a speed factor and a caption taken from a fixed seven-step
 * table.
 */
#include "playback/PlaybackSpeed.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace rovana {

PlaybackSpeedStep SpeedForSliderPosition(int position)
{
    struct Step
    {
        double factor;
        const char *caption;
    };
    static const std::array<Step, 7> steps{{
        {0.1, "-x0.1"},
        {0.3, "-x0.3"},
        {0.7, "-x0.7"},
        {1.0, QT_TRANSLATE_NOOP("rovana::PlaybackSpeed", "Normal")},
        {1.3, "x1.3"},
        {1.7, "x1.7"},
        {2.0, "x2"},
    }};
    // The position is clamped to -3..3 and offset by 3 to give an index from 0 to 6. For example,
    // -1 gives index 2 (0.7, "-x0.7"), and 5 clamps to 3, giving index 6 (2.0). Captions with no
    // translation come back unchanged.
    const Step &step = steps[static_cast<size_t>(std::clamp(position, -3, 3) + 3)];
    // The caption shows in the main window's transport strip, in its language.
    return {step.factor, QCoreApplication::translate("rovana::PlaybackSpeed", step.caption)};
}

} // namespace rovana
