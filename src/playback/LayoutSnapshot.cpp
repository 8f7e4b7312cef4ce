/*
 * Builds still pictures for a layout. StillFilters joins the user's filter text and an optional
 * vflip into one comma-separated chain. ComposeLayoutPicture places the front and rear images as
 * the screen would show them: alone, with the second picture as an inset, or side by side.
 */
#include "playback/LayoutSnapshot.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace rovana {

QString StillFilters(const QString &filterText, bool flipVertical)
{
    QStringList parts;
    // Blank or whitespace-only text adds no empty entry to the chain.
    if (!filterText.trimmed().isEmpty())
        parts << filterText.trimmed();
    if (flipVertical)
        parts << QStringLiteral("vflip");
    return parts.join(QLatin1Char(','));
}

QImage ComposeLayoutPicture(const LayoutRequest &layout, const QImage &front, const QImage &rear)
{
    LayoutRequest r = layout;
    // A null rear counts as no rear, so every layout then falls back to the front picture.
    r.rearAvailable = layout.rearAvailable && !rear.isNull();
    const ViewLayout shown = r.rearAvailable ? r.layout : ViewLayout::Front;
    if (shown == ViewLayout::Front)
        return front;
    if (shown == ViewLayout::Rear)
        return rear;
    const bool rearMain = r.swapped;
    const QImage &main = rearMain ? rear : front;
    const QImage &second = rearMain ? front : rear;
    // With one picture missing, the other is returned alone and unchanged.
    if (main.isNull())
        return second;
    if (second.isNull())
        return main;

    if (shown == ViewLayout::Pip) {
        // The inset where the screen shows it, for an area of the main picture's size.
        r.area = main.size();
        r.frontPicture = front.size();
        r.rearPicture = rear.size();
        const QRect inset = PlacePictures(r).secondRect;
        QImage out = main.convertToFormat(QImage::Format_RGB32);
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(inset, second);
        return out;
    }

    // Side by side: the second picture at the main picture's height, on its right.
    const int h = main.height();
    // Example: a 640x480 second picture beside a 1280x720 main gets width round(640*720/480) =
    // 960, and never less than 1.
    const int w2 =
        std::max(1, static_cast<int>(std::lround(double(second.width()) * h / second.height())));
    QImage out(main.width() + w2, h, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QPoint(0, 0), main);
    p.drawImage(QRect(main.width(), 0, w2, h), second);
    return out;
}

} // namespace rovana
