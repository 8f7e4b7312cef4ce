#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace rovana {

// The number text of a picture value: the 32-bit value widened and written with up to 15
// significant digits (0.5, 1, 0.300000011920929).
QString PictureNumberText(float value);

// What is active on the front picture; the filter text is built from all of it, in the
// order crop, hflip, hue, so that no control wipes out another.
struct PictureFilterState
{
    bool zoomActive = false;
    QPoint cropOrigin; // top-left corner of the zoomed third, in picture pixels
    bool mirrorActive = false;
    bool colourActive = false; // a colour slider was moved since the last reset
    float brightness = 0;
    float saturation = 1;
    float hue = 0;
};

QString ComposeFilterText(const PictureFilterState &state);

// The zoom's crop origin: the third of the picture centred under the pointer, kept inside
// the picture. `pointer` is in panel coordinates; `shown` is where the (whole) picture is
// painted inside the panel; `picture` is the decoded picture size.
QPoint ZoomCropOrigin(QPoint pointer, QRect shown, QSize picture);

// Track bar positions to the values sent to the hue filter.
float BrightnessForPosition(int position);
float SaturationForPosition(int position);
float HueForPosition(int position);

} // namespace rovana
