#include "playback/VideoPanel.h"
#include "playback/FrameSlot.h"
#include <QMouseEvent>
#include <QPainter>

namespace rovana {

VideoPanel::VideoPanel(QWidget *parent) : QWidget(parent), slot_(std::make_shared<FrameSlot>())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    slot_->Attach(this);
    publishSize();
}

VideoPanel::~VideoPanel()
{
    slot_->Detach();
}

QImage VideoPanel::GrabPicture() const
{
    return slot_->Latest();
}

QSize VideoPanel::PictureSize() const
{
    return slot_->SourceSize();
}

QRect VideoPanel::PictureRect() const
{
    const QImage img = slot_->Latest();
    if (img.isNull())
        return {};
    // The image was converted for the panel's size at the time; scale it to fit the current
    // size keeping its aspect (a resize may have happened since).
    QSize sz = img.size() / img.devicePixelRatio();
    sz.scale(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - sz.width()) / 2, (height() - sz.height()) / 2), sz);
}

void VideoPanel::ClearPicture()
{
    slot_->Clear();
    update();
}

void VideoPanel::framePresented()
{
    {
        std::lock_guard lock(slot_->m_);
        slot_->repaintPending_ = false;
    }
    update();
}

void VideoPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QImage img = slot_->Latest();
    const QRect r = PictureRect();
    p.fillRect(rect(), Qt::black);
    if (!img.isNull())
        p.drawImage(r, img);
}

void VideoPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    publishSize();
}

void VideoPanel::publishSize()
{
    slot_->SetTargetSize(size() * devicePixelRatioF());
}

void VideoPanel::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    emit mouseMoved(pos.x(), pos.y(), event->buttons());
}

void VideoPanel::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    emit mousePressed(pos.x(), pos.y(), event->button());
}

void VideoPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    emit doubleClicked(pos.x(), pos.y());
}

} // namespace rovana
