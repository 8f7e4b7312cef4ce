/*
 * Builds the transport strip's icons by painting each glyph into a transparent pixmap, on a 32 x
 * 32 grid scaled to the requested side. TransportIcon registers every glyph at 32 and 64 pixels in
 * four colours: normal, active, disabled, and normal while checked.
 */
#include "widgets/TransportIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace rovana {
namespace {

QPixmap drawGlyph(TransportGlyph glyph, const QColor &colour, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // At side 64 the scale is 2, so a grid point at 7 lands 14 pixels in.
    p.scale(side / 32.0, side / 32.0); // glyphs drawn on a 32 x 32 grid
    // Draws a triangle between the given x values, spanning y 7 to 25 with its tip on the middle
    // row 16. pointsRight chooses which of the two x values is the tip.
    const auto triangle = [&p](double left, double right, bool pointsRight) {
        QPainterPath path;
        const double tip = pointsRight ? right : left;
        const double base = pointsRight ? left : right;
        path.moveTo(base, 7);
        path.lineTo(tip, 16);
        path.lineTo(base, 25);
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (glyph) {
    case TransportGlyph::Play:
        triangle(9, 26, true);
        break;
    case TransportGlyph::Pause:
        p.drawRect(QRectF(9, 8, 5, 16));
        p.drawRect(QRectF(18, 8, 5, 16));
        break;
    case TransportGlyph::Stop:
        p.drawRoundedRect(QRectF(8, 8, 16, 16), 1.5, 1.5);
        break;
    case TransportGlyph::PreviousFile:
        p.drawRect(QRectF(6, 8, 3, 16));
        // The two arrows overlap by one grid unit (17 against 18), so together they read as one
        // double arrow.
        triangle(10, 18, false);
        triangle(17, 25, false);
        break;
    case TransportGlyph::NextFile:
        triangle(7, 15, true);
        triangle(14, 22, true);
        p.drawRect(QRectF(23, 8, 3, 16));
        break;
    }
    return pixmap;
}

} // namespace

QIcon TransportIcon(TransportGlyph glyph)
{
    QIcon icon;
    for (int side : {32, 64}) {
        icon.addPixmap(drawGlyph(glyph, QColor(235, 235, 235), side), QIcon::Normal);
        icon.addPixmap(drawGlyph(glyph, QColor(255, 255, 255), side), QIcon::Active);
        icon.addPixmap(drawGlyph(glyph, QColor(120, 120, 120), side), QIcon::Disabled);
        // A pressed (checked) transport button shows its glyph in the selection blue.
        icon.addPixmap(drawGlyph(glyph, QColor(90, 170, 255), side), QIcon::Normal, QIcon::On);
    }
    return icon;
}

} // namespace rovana
