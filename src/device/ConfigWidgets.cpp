/*
 * Supplies three widgets for the configuration dialog: a painted gradient header, a radio group
 * box that tracks one selected index or none, and a track bar built from a jump-to-click slider
 * between two step buttons. The radio group keeps its own index in step with its button group, so
 * callers read and set it without touching the buttons. The track bar passes its inner slider's
 * value through as a position.
 */
#include "device/ConfigWidgets.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>

namespace rovana::device {
namespace {
// A slider that moves straight to the clicked position instead of paging.
class JumpSlider : public QSlider
{
public:
    using QSlider::QSlider;

protected:
    // A left press outside the handle first sets the value under the cursor and still reaches the
    // base handler. Example: groove at x 0 and 107 wide, handle 10 wide, range 0..7: span is 97, a
    // click at x 52 gives 52 - 5 = 47, which maps to 3.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            QStyleOptionSlider opt;
            initStyleOption(&opt);
            const QRect groove =
                style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
            const QRect handle =
                style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
            if (!handle.contains(event->position().toPoint())) {
                // span is how far the handle's left edge can travel; subtracting half the handle
                // width lands the handle's centre, not its edge, on the click.
                const int span = groove.width() - handle.width();
                const int x = event->position().toPoint().x() - groove.x() - handle.width() / 2;
                setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), x, span));
            }
        }
        QSlider::mousePressEvent(event);
    }
};
} // namespace

GradientHeader::GradientHeader(QWidget *parent) : QWidget(parent)
{
    // paintEvent covers every pixel with the gradient, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, Qt::black);
    g.setColorAt(1, QColor(79, 79, 79));
    p.fillRect(rect(), g);
}

RadioGroup::RadioGroup(const QString &name, int textId, const QList<int> &itemTextIds, int columns,
                       QWidget *parent)
    : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    setObjectName(name);
    setProperty("textId", textId);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < itemTextIds.size(); ++i) {
        auto *button = new QRadioButton(this);
        button->setObjectName(QStringLiteral("%1_item%2").arg(name).arg(i));
        button->setProperty("textId", itemTextIds.at(i));
        // Button ids equal the item's position, so idToggled reports the item index directly; 5
        // items in 5 columns share row 0, 3 items in 1 column fill rows 0..2.
        m_group->addButton(button, i);
        grid->addWidget(button, i / columns, i % columns);
        m_items << button;
    }
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Switching items toggles twice, the old button off and the new one on; only the check of
        // a different item counts, so each real change signals once.
        if (checked && id != m_index) {
            m_index = id;
            emit itemIndexChanged(id);
        }
    });
}

int RadioGroup::itemIndex() const
{
    return m_index;
}

void RadioGroup::setItemIndex(int index)
{
    // Too large an index selects the last item; with no items it becomes -1 and takes the clearing
    // branch.
    if (index >= m_items.size())
        index = m_items.size() - 1;
    if (index < 0) {
        if (m_index < 0)
            return;
        // An exclusive group cannot uncheck its last item; lift exclusivity for a moment.
        m_group->setExclusive(false);
        m_items.at(m_index)->setChecked(false);
        m_group->setExclusive(true);
        m_index = -1;
        emit itemIndexChanged(-1);
        return;
    }
    m_items.at(index)->setChecked(true); // idToggled updates m_index and signals a change
}

TrackBar::TrackBar(const QString &name, int maximum, QWidget *parent)
    : QWidget(parent), m_slider(new JumpSlider(Qt::Horizontal, this))
{
    setObjectName(name);
    m_slider->setObjectName(name + QStringLiteral("_slider"));
    m_slider->setRange(0, maximum);
    m_slider->setSingleStep(1);
    // A page step of 1 keeps any paging the base slider still does to one notch, like the step
    // buttons; ticks every 1 mark each position from 0 to maximum.
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(1);
    auto *down = new QToolButton(this);
    auto *up = new QToolButton(this);
    down->setArrowType(Qt::LeftArrow);
    up->setArrowType(Qt::RightArrow);
    down->setAutoRaise(true);
    up->setAutoRaise(true);
    down->setAutoRepeat(true);
    up->setAutoRepeat(true);
    connect(down, &QToolButton::clicked, m_slider,
            [this] { m_slider->triggerAction(QAbstractSlider::SliderSingleStepSub); });
    connect(up, &QToolButton::clicked, m_slider,
            [this] { m_slider->triggerAction(QAbstractSlider::SliderSingleStepAdd); });
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(down);
    row->addWidget(m_slider, 1);
    row->addWidget(up);
}

int TrackBar::position() const
{
    return m_slider->value();
}

void TrackBar::setPosition(int position)
{
    m_slider->setValue(position);
}

} // namespace rovana::device
