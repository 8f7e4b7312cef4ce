/*
 * Fills the whole widget with a vertical gradient from top_ at its top edge to bottom_ at its
 * bottom edge.
 */
#include "widgets/GradientPanel.h"

#include <QLinearGradient>
#include <QPainter>

namespace rovana {

GradientPanel::GradientPanel(QColor top, QColor bottom, QWidget *parent)
    : QWidget(parent), top_(top), bottom_(bottom)
{
    // paintEvent covers every pixel, so Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, top_);
    g.setColorAt(1, bottom_);
    p.fillRect(rect(), g);
}

} // namespace rovana
