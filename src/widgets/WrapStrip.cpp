/*
 * Lays out child groups in wrapped rows of a fixed height. arrange breaks the visible groups into
 * rows greedily by their size hints and, when asked, sets each group's geometry. relayout runs
 * arrange at the current width; only when the row count changes does it set a new fixed height and
 * emit rowsChanged. Adding a group, a resize and a layout request from a child each lead to
 * relayout.
 */
#include "widgets/WrapStrip.h"

#include <QEvent>
#include <QResizeEvent>

namespace rovana {

WrapStrip::WrapStrip(int rowHeight, QWidget *parent) : QWidget(parent), rowHeight_(rowHeight)
{
    setFixedHeight(rowHeight_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void WrapStrip::addGroup(QWidget *group, bool rightHand)
{
    group->setParent(this);
    groups_.append({group, rightHand});
    relayout();
}

int WrapStrip::arrange(int width, bool place) const
{
    // When the margins exceed the width, usable is 0 and each group gets a row of its own.
    const int usable = std::max(0, width - marginLeft_ - marginRight_);
    // Rows as lists of the visible groups, in order.
    QList<QList<const Group *>> rows{{}};
    int used = 0;
    for (const Group &g : groups_) {
        if (g.widget->isHidden())
            continue;
        const int w = g.widget->sizeHint().width();
        // A row's first group always stays in it, even if it is wider than usable. For example,
        // with usable 300 and spacing 16, groups of 120 and 150 need 286 and share a row. A third
        // group of 40 would need 342, so it starts row two.
        const int needed = rows.last().isEmpty() ? w : used + spacing_ + w;
        if (!rows.last().isEmpty() && needed > usable) {
            rows.append(QList<const Group *>{});
            used = w;
        } else {
            used = needed;
        }
        rows.last().append(&g);
    }
    if (place) {
        for (int r = 0; r < rows.size(); ++r) {
            int left = marginLeft_;
            int right = width - marginRight_;
            // Right-hand groups from the right end inwards, the others from the left.
            for (auto it = rows[r].crbegin(); it != rows[r].crend(); ++it) {
                if (!(*it)->rightHand)
                    continue;
                // Each group is centred vertically in its row; a group 20 high in rows 32 high
                // sits 6 below the row's top.
                const QSize s = (*it)->widget->sizeHint();
                right -= s.width();
                (*it)->widget->setGeometry(right, r * rowHeight_ + (rowHeight_ - s.height()) / 2,
                                           s.width(), s.height());
                right -= spacing_;
            }
            for (const Group *g : rows[r]) {
                if (g->rightHand)
                    continue;
                const QSize s = g->widget->sizeHint();
                g->widget->setGeometry(left, r * rowHeight_ + (rowHeight_ - s.height()) / 2,
                                       s.width(), s.height());
                left += s.width() + spacing_;
            }
        }
    }
    return int(rows.size());
}

int WrapStrip::rowsForWidth(int width) const
{
    return arrange(width, false);
}

void WrapStrip::relayout()
{
    const int rows = arrange(width(), true);
    if (rows != rows_) {
        rows_ = rows;
        // The fixed height follows the row count, so that enclosing layouts give the strip room
        // for every row.
        setFixedHeight(rows_ * rowHeight_);
        emit rowsChanged(rows_);
    }
}

QSize WrapStrip::sizeHint() const
{
    int width = marginLeft_ + marginRight_;
    bool first = true;
    for (const Group &g : groups_) {
        if (g.widget->isHidden())
            continue;
        // The preferred width puts every visible group on a single row.
        width += g.widget->sizeHint().width() + (first ? 0 : spacing_);
        first = false;
    }
    return {width, rows_ * rowHeight_};
}

QSize WrapStrip::minimumSizeHint() const
{
    // The narrowest width keeps the widest visible group whole on a row of its own, and the height
    // is one row.
    int widest = 0;
    for (const Group &g : groups_)
        widest = std::max(widest, g.widget->isHidden() ? 0 : g.widget->sizeHint().width());
    return {widest + marginLeft_ + marginRight_, rowHeight_};
}

void WrapStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool WrapStrip::event(QEvent *event)
{
    // A group's contents changed its size (a longer caption, a translation): place again.
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

} // namespace rovana
