#include "playback/PictureLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rovana {

namespace {

struct LayoutName
{
    ViewLayout layout;
    const char *key;
};

constexpr std::array kLayoutNames{
    LayoutName{ViewLayout::Front, "front"}, LayoutName{ViewLayout::Rear, "rear"},
    LayoutName{ViewLayout::Pip, "pip"}, LayoutName{ViewLayout::Side, "side"}};

// `picture` scaled to fit `cell` keeping its aspect, without placing it.
QSize fittedSize(QSize picture, QSize cell)
{
    if (picture.isEmpty() || cell.isEmpty())
        return cell;
    // A sliver of an area still shows a pixel of the picture rather than nothing.
    return picture.scaled(cell, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The inset sits in a corner of the main picture (not of the bars around it), a quarter of
// the area's width wide, at most half the main picture's width and height.
QRect insetRect(QSize area, const QRect &main, QSize picture, InsetCorner corner)
{
    const int width =
        std::max(1, std::min(static_cast<int>(std::lround(area.width() * kInsetWidthShare)),
                             std::max(1, main.width() / 2)));
    // A picture of unknown size is taken as 16:9, the recorder's usual shape.
    const QSize shape = picture.isEmpty() ? QSize(16, 9) : picture;
    int height =
        std::max(1, static_cast<int>(std::lround(double(width) * shape.height() / shape.width())));
    QSize size(width, height);
    // A tall picture in a flat area: the inset may take at most half the area's height.
    if (height > main.height() / 2)
        size = fittedSize(shape, QSize(width, std::max(1, main.height() / 2)));
    const int margin = std::min({kInsetMargin, std::max(0, (main.width() - size.width()) / 2),
                                 std::max(0, (main.height() - size.height()) / 2)});
    const bool left = corner == InsetCorner::TopLeft || corner == InsetCorner::BottomLeft;
    const bool top = corner == InsetCorner::TopLeft || corner == InsetCorner::TopRight;
    const int x = left ? main.left() + margin : main.left() + main.width() - margin - size.width();
    const int y = top ? main.top() + margin : main.top() + main.height() - margin - size.height();
    return QRect(QPoint(x, y), size).intersected(QRect(QPoint(0, 0), area));
}

} // namespace

QString ViewLayoutKey(ViewLayout layout)
{
    for (const LayoutName &n : kLayoutNames) {
        if (n.layout == layout)
            return QString::fromLatin1(n.key);
    }
    return QStringLiteral("front");
}

std::optional<ViewLayout> ViewLayoutFromKey(const QString &key)
{
    for (const LayoutName &n : kLayoutNames) {
        if (key.compare(QLatin1String(n.key), Qt::CaseInsensitive) == 0)
            return n.layout;
    }
    return std::nullopt;
}

ViewLayout NextViewLayout(ViewLayout layout)
{
    for (size_t i = 0; i < kLayoutNames.size(); ++i) {
        if (kLayoutNames[i].layout == layout)
            return kLayoutNames[(i + 1) % kLayoutNames.size()].layout;
    }
    return ViewLayout::Front;
}

InsetCorner NearestCorner(QSize area, QPoint point)
{
    const bool left = point.x() * 2 < area.width();
    const bool top = point.y() * 2 < area.height();
    if (top)
        return left ? InsetCorner::TopLeft : InsetCorner::TopRight;
    return left ? InsetCorner::BottomLeft : InsetCorner::BottomRight;
}

QRect FitPicture(QSize picture, const QRect &cell)
{
    const QSize size = fittedSize(picture, cell.size());
    return QRect(cell.topLeft() +
                     QPoint((cell.width() - size.width()) / 2, (cell.height() - size.height()) / 2),
                 size);
}

PicturePlacement PlacePictures(const LayoutRequest &r)
{
    PicturePlacement p;
    if (r.area.isEmpty())
        return p;
    const QRect whole(QPoint(0, 0), r.area);
    ViewLayout layout = r.rearAvailable ? r.layout : ViewLayout::Front;
    auto pictureOf = [&](Camera c) { return c == Camera::Front ? r.frontPicture : r.rearPicture; };

    switch (layout) {
    case ViewLayout::Front:
    case ViewLayout::Rear:
        p.main = layout == ViewLayout::Front ? Camera::Front : Camera::Rear;
        p.mainRect = FitPicture(pictureOf(p.main), whole);
        return p;
    case ViewLayout::Pip: {
        p.main = r.swapped ? Camera::Rear : Camera::Front;
        const Camera second = r.swapped ? Camera::Front : Camera::Rear;
        p.mainRect = FitPicture(pictureOf(p.main), whole);
        p.secondRect = insetRect(r.area, p.mainRect, pictureOf(second), r.corner);
        p.secondIsInset = true;
        return p;
    }
    case ViewLayout::Side: {
        p.main = r.swapped ? Camera::Rear : Camera::Front;
        const Camera second = r.swapped ? Camera::Front : Camera::Rear;
        const int leftWidth = r.area.width() / 2;
        const QSize leftCell(leftWidth, r.area.height());
        const QSize rightCell(r.area.width() - leftWidth, r.area.height());
        const QSize left = fittedSize(pictureOf(p.main), leftCell);
        const QSize right = fittedSize(pictureOf(second), rightCell);
        // The two pictures meet at the middle line, so a wide area leaves its bars outside
        // the pair rather than between them.
        p.mainRect =
            QRect(QPoint(leftWidth - left.width(), (r.area.height() - left.height()) / 2), left);
        p.secondRect = QRect(QPoint(leftWidth, (r.area.height() - right.height()) / 2), right);
        return p;
    }
    }
    return p;
}

} // namespace rovana
