/*
 * Turns the picture filter state into filter text for the player and maps slider and pointer
 * positions to the values that text carries.
 */
#include "playback/PictureFilter.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace rovana {

QString PictureNumberText(float value)
{
    return QString::number(static_cast<double>(value), 'g', 15);
}

QString ComposeFilterText(const PictureFilterState &s)
{
    QStringList parts;
    // The crop comes before hflip, so the crop origin is in unflipped picture pixels.
    if (s.zoomActive) {
        parts << QStringLiteral("crop=1/3*in_w:1/3*in_h:%1:%2")
                     .arg(s.cropOrigin.x())
                     .arg(s.cropOrigin.y());
    }
    if (s.mirrorActive)
        parts << QStringLiteral("hflip");
    if (s.colourActive) {
        parts << QStringLiteral("hue=b=%1:s=%2:H=%3")
                     .arg(PictureNumberText(s.brightness), PictureNumberText(s.saturation),
                          PictureNumberText(s.hue));
    }
    return parts.join(QLatin1Char(','));
}

QPoint ZoomCropOrigin(QPoint pointer, QRect shown, QSize picture)
{
    if (shown.width() <= 0 || shown.height() <= 0 || picture.isEmpty())
        return {};
    const int cropW = picture.width() / 3;
    const int cropH = picture.height() / 3;
    // The pointer's place on the picture, in picture pixels.
    const double px = double(pointer.x() - shown.left()) * picture.width() / shown.width();
    const double py = double(pointer.y() - shown.top()) * picture.height() / shown.height();
    // A 1920x1080 picture shown at (0,0) in 960x540 with the pointer at (100,100) gives px 200,
    // then 200 - 320 = -120, clamped to 0; y gives 200 - 180 = 20.
    const int x = std::clamp(int(std::lround(px - cropW / 2.0)), 0, picture.width() - cropW);
    const int y = std::clamp(int(std::lround(py - cropH / 2.0)), 0, picture.height() - cropH);
    return {x, y};
}

float BrightnessForPosition(int position)
{
    return float(position) / 10.0f;
}
float SaturationForPosition(int position)
{
    return float(position) / 10.0f;
}
float HueForPosition(int position)
{
    // Position 100 gives pi, so the hue is sent in radians.
    return static_cast<float>(position / 100.0 * std::numbers::pi);
}

} // namespace rovana
