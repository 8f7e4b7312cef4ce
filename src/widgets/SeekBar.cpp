/*
 * Extends QSlider with a played range, coloured marks, an export stretch and a thumb that can be
 * hidden. Each setter stores its values and repaints only when they change. paintEvent draws the
 * style's groove and ticks, and the thumb when shown. It then lays the marks, the stretch and the
 * played range over them, all through one value-to-pixel mapping. When the played range is drawn,
 * the thumb is redrawn after it so that it stays on top. A left click away from the thumb first
 * jumps the value to the click.
 */
#include "widgets/SeekBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace rovana {

SeekBar::SeekBar(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksAbove);
    setFocusPolicy(Qt::StrongFocus);
}

void SeekBar::setSelection(int start, int end)
{
    if (start == selStart_ && end == selEnd_)
        return;
    selStart_ = start;
    selEnd_ = end;
    update();
}

void SeekBar::setMarks(const QVector<Mark> &marks)
{
    if (marks == marks_)
        return;
    marks_ = marks;
    update();
}

void SeekBar::setExportStretch(double start, double end)
{
    if (start == stretchStart_ && end == stretchEnd_)
        return;
    stretchStart_ = start;
    stretchEnd_ = end;
    update();
}

void SeekBar::setThumbVisible(bool visible)
{
    if (thumbVisible_ == visible)
        return;
    thumbVisible_ = visible;
    update();
}

void SeekBar::mousePressEvent(QMouseEvent *event)
{
    // A click on the groove jumps there, as people expect of a seek bar.
    if (event->button() == Qt::LeftButton && maximum() > minimum()) {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
        if (!handle.contains(event->position().toPoint())) {
            // The handle's centre can travel over the width less one handle width. x treats the
            // click as the handle's left edge, so the handle lands centred under the pointer.
            const int span = width() - handle.width();
            const int x = int(event->position().x()) - handle.width() / 2;
            setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), x, span));
        }
    }
    // The event still reaches QSlider so that its own press handling runs.
    QSlider::mousePressEvent(event);
}

void SeekBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderTickmarks;
    if (thumbVisible_)
        opt.subControls |= QStyle::SC_SliderHandle;
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    // Maps a value to the pixel under the handle's centre. For example, with a groove from 0 and
    // 200 wide, a handle 20 wide and a range of 0 to 100, value 50 gives 0 + 10 + 90 = 100.
    const auto xOf = [&](int value) {
        return groove.left() + handle.width() / 2 +
               QStyle::sliderPositionFromValue(minimum(), maximum(), value, span);
    };
    // On an empty range every value would map to one place, so the marks are skipped.
    if (maximum() > minimum()) {
        for (const Mark &m : marks_)
            p.fillRect(QRect(xOf(m.from), groove.center().y() + 3,
                             std::max(2, xOf(m.to) - xOf(m.from)), 3),
                       m.colour);
    }
    if (stretchStart_ >= 0 || stretchEnd_ >= 0) {
        const auto xAt = [&](double f) {
            // Fractions become bar values by truncation; 0.5 of the range 0 to 99 gives 49.
            return xOf(minimum() + static_cast<int>(f * (maximum() - minimum())));
        };
        // An unset end defaults to the track's start or end, so a single set end still draws a
        // band out to that edge of the bar.
        const int a = xAt(stretchStart_ >= 0 ? stretchStart_ : 0);
        const int b = xAt(stretchEnd_ >= 0 ? stretchEnd_ : 1);
        p.fillRect(QRect(a, groove.center().y() - 4, std::max(1, b - a), 8),
                   QColor(255, 176, 0, 110));
        // Only ends that are set get a full-height tick.
        for (double f : {stretchStart_, stretchEnd_}) {
            if (f >= 0)
                p.fillRect(QRect(xAt(f) - 1, 0, 3, height()), QColor(255, 176, 0));
        }
    }
    if (selEnd_ > selStart_ && maximum() > minimum()) {
        const int x0 = xOf(selStart_), x1 = xOf(selEnd_);
        const QRect played(x0, groove.center().y() - 2, x1 - x0, 4);
        p.fillRect(played, QColor(0, 170, 255));
        if (thumbVisible_) {
            // Draw the thumb again over the played range.
            opt.subControls = QStyle::SC_SliderHandle;
            style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);
        }
    }
}

} // namespace rovana
