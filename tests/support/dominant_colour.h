#pragma once
#include <QColor>
#include <QImage>
#include <QPoint>

namespace rovana::testing {

// Which of white, black, red, green and blue a point of a picture is: 'w', 'k', 'r', 'g' or
// 'b'. Coarse on purpose, since compressed pictures (MJPEG) keep colours near, not exact.
inline char DominantColour(const QImage &img, QPoint at)
{
    const QColor c = img.pixelColor(at);
    if (c.red() > 150 && c.green() > 150 && c.blue() > 150)
        return 'w';
    if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
        return 'k';
    if (c.red() >= c.green() && c.red() >= c.blue())
        return 'r';
    return c.green() >= c.blue() ? 'g' : 'b';
}

} // namespace rovana::testing
