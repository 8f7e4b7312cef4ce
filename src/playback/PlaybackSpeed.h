#pragma once
#include <QString>

namespace rovana {

// The seven playing speeds of the speed slider (positions -3 to 3).
struct PlaybackSpeedStep
{
    double factor;
    QString caption;
};

// The factor and caption of a slider position; positions outside -3..3 are clamped.
PlaybackSpeedStep SpeedForSliderPosition(int position);

} // namespace rovana
