/*
 * Hosts the front and rear video panels and moves them to the rectangles PlacePictures computes
 * from request_, which every setter and resize updates before calling relayout. Each setter
 * returns early when its value is unchanged, so relayout runs only on a real change. relayout
 * stores the result in placement_, shows, moves or hides each panel and emits placementChanged
 * only when the main camera or a rectangle differs. Both panels' events pass through eventFilter:
 * while the placement has an inset, the non-main panel's mouse events go to insetEvent for
 * dragging and swapping, and all other events reach the panels unchanged.
 */
#include "playback/PicturePanels.h"
#include "playback/VideoPanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace rovana {

PicturePanels::PicturePanels(QWidget *parent, VideoOutput output) : QWidget(parent)
{
    // paintEvent fills the whole rectangle black, so Qt need not clear the background before
    // painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    front_ = new VideoPanel(this, output);
    front_->setObjectName(QStringLiteral("pnlFront"));
    rear_ = new VideoPanel(this, output);
    rear_->setObjectName(QStringLiteral("pnlRear"));
    // The filters let eventFilter see the inset's mouse events before the panel handles them.
    front_->installEventFilter(this);
    rear_->installEventFilter(this);
    // Both panels follow the main panel's double click through this widget's signal.
    for (VideoPanel *p : {front_, rear_}) {
        // The panel is compared with mainPanel() at click time, because which panel is main
        // changes with every swap or layout change.
        connect(p, &VideoPanel::doubleClicked, this, [this, p] {
            if (p == mainPanel())
                emit mainDoubleClicked();
        });
    }
    // The first placement uses the size at construction; resizeEvent keeps request_.area current
    // afterwards.
    request_.area = size();
    relayout();
}

void PicturePanels::setViewLayout(ViewLayout layout)
{
    if (request_.layout == layout)
        return;
    request_.layout = layout;
    relayout();
}

void PicturePanels::setSwapped(bool swapped)
{
    if (request_.swapped == swapped)
        return;
    request_.swapped = swapped;
    relayout();
}

void PicturePanels::setInsetCorner(InsetCorner corner)
{
    if (request_.corner == corner)
        return;
    request_.corner = corner;
    relayout();
}

void PicturePanels::setRearAvailable(bool available)
{
    if (request_.rearAvailable == available)
        return;
    request_.rearAvailable = available;
    relayout();
}

void PicturePanels::setPictureSizes(QSize front, QSize rear)
{
    if (request_.frontPicture == front && request_.rearPicture == rear)
        return;
    request_.frontPicture = front;
    request_.rearPicture = rear;
    relayout();
}

bool PicturePanels::wants(Camera camera) const
{
    // rearAvailable is forced true so the answer depends only on the layout; for example, in Pip
    // on a clip with no rear stream, wants(Rear) is still true while shows(Rear) is false.
    LayoutRequest both = request_;
    both.rearAvailable = true;
    if (both.area.isEmpty())
        both.area = QSize(16, 9); // a hidden area still decides by its layout
    return !PlacePictures(both).rectOf(camera).isEmpty();
}

void PicturePanels::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    request_.area = size();
    relayout();
}

void PicturePanels::relayout()
{
    // The old placement is kept so that placementChanged is emitted only when something moved.
    const PicturePlacement before = placement_;
    placement_ = PlacePictures(request_);
    for (Camera c : {Camera::Front, Camera::Rear}) {
        VideoPanel *p = panel(c);
        const QRect r = placement_.rectOf(c);
        // A camera with an empty rectangle is hidden rather than given a zero-sized geometry.
        if (r.isEmpty()) {
            p->hide();
            continue;
        }
        p->setGeometry(r);
        p->show();
    }
    // The inset lies over the main picture.
    if (placement_.secondIsInset) {
        const Camera second = placement_.main == Camera::Front ? Camera::Rear : Camera::Front;
        // Siblings stack in creation order, so the rear panel is normally above the front one;
        // when swapped, the front is the inset and would stay under the main picture without this
        // raise.
        panel(second)->raise();
    }
    // The black bars change whenever the panels move, so the background is repainted.
    update();
    if (before.main != placement_.main || before.mainRect != placement_.mainRect ||
        before.secondRect != placement_.secondRect)
        emit placementChanged();
}

void PicturePanels::paintEvent(QPaintEvent *)
{
    // The bars around and between the pictures.
    QPainter(this).fillRect(rect(), Qt::black);
}

// Double clicks that reach this widget directly fall outside both panels and are treated as a
// double click on the main picture.
void PicturePanels::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    emit mainDoubleClicked();
}

bool PicturePanels::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    // Only the inset is handled here; the main panel and both side-by-side panels keep their own
    // mouse handling.
    if (placement_.secondIsInset && w && w != mainPanel() && (w == front_ || w == rear_))
        return insetEvent(w, event);
    return QWidget::eventFilter(watched, event);
}

// A true return consumes the event so the panel never sees it. A press only records the grab
// point; a drag starts once the pointer moves at least startDragDistance (Manhattan length) from
// it. For example, with a distance of 10, a move of (4, 5) totals 9 and leaves the inset in place,
// so clicks and double clicks do not nudge it.
bool PicturePanels::insetEvent(QWidget *inset, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() == Qt::LeftButton) {
            pressed_ = true;
            dragging_ = false;
            pressOffset_ = m->position().toPoint();
            pressGlobal_ = m->globalPosition().toPoint();
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (!pressed_)
            return true;
        const QPoint global = m->globalPosition().toPoint();
        if (!dragging_ &&
            (global - pressGlobal_).manhattanLength() < QApplication::startDragDistance())
            return true;
        dragging_ = true;
        // The inset follows the pointer, kept inside the area, until it is let go.
        QPoint topLeft = mapFromGlobal(global) - pressOffset_;
        topLeft.setX(std::clamp(topLeft.x(), 0, std::max(0, width() - inset->width())));
        topLeft.setY(std::clamp(topLeft.y(), 0, std::max(0, height() - inset->height())));
        inset->move(topLeft);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (pressed_ && dragging_) {
            const QPoint centre = inset->geometry().center();
            const InsetCorner corner = NearestCorner(size(), centre);
            // setInsetCorner returns early when the corner is unchanged, so a drop in the same
            // corner needs an explicit relayout to snap the moved inset back.
            if (corner == request_.corner)
                relayout(); // back into its corner
            else
                setInsetCorner(corner);
        }
        pressed_ = false;
        dragging_ = false;
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // The double click's own press set pressed_; clearing it stops a later move from dragging.
        // picturesSwapped is emitted after setSwapped has relaid out the panels, so listeners see
        // the new placement.
        pressed_ = false;
        dragging_ = false;
        setSwapped(!request_.swapped);
        emit picturesSwapped();
        return true;
    default:
        // Other event types, such as paint and resize, pass on to the inset panel.
        return false;
    }
}

} // namespace rovana
