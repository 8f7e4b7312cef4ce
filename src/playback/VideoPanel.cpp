#include "playback/VideoPanel.h"
#include "playback/FrameSink.h"
#include "playback/GlPictureView.h"
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <climits>

namespace rovana {

VideoPanel::VideoPanel(QWidget *parent, VideoOutput output)
    : QWidget(parent), slot_(std::make_shared<FrameSink>())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    slot_->Attach(this);
    publishSize();
    paintLater_.setSingleShot(true);
    connect(&paintLater_, &QTimer::timeout, this, &VideoPanel::refresh);

    // A request for OpenGL is met at once; the automatic choice probes the driver, which
    // costs a context (a few hundred ms with a software renderer), so it waits until the
    // panel is first shown rather than hold up the window.
    switch (RequestedVideoOutput(output, qEnvironmentVariable("ROVANA_VIDEO_OUTPUT"))) {
    case VideoOutput::Gl:
        chooseOutput(output);
        break;
    case VideoOutput::Auto:
        probeWhenShown_ = true;
        break;
    case VideoOutput::Cpu:
        break;
    }
}

void VideoPanel::chooseOutput(VideoOutput requested)
{
    if (glView_ || ChooseVideoOutput(requested, qEnvironmentVariable("ROVANA_VIDEO_OUTPUT"),
                                     ProbeGl()) != VideoOutput::Gl)
        return;
    glView_ = new GlPictureView(slot_, this);
    glView_->setGeometry(rect());
    if (isVisible())
        glView_->show(); // a child made after its parent showed starts hidden
    connect(glView_, &GlPictureView::failed, this, &VideoPanel::dropGlView, Qt::QueuedConnection);
    slot_->SetDrawsPlanes(true);
    // A paused player shows its picture again, now as planes for the view.
    slot_->RequestRefresh();
}

void VideoPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (probeWhenShown_) {
        probeWhenShown_ = false;
        QTimer::singleShot(0, this, [this] { chooseOutput(VideoOutput::Auto); });
    }
}

VideoOutput VideoPanel::Output() const
{
    return glView_ && !glView_->Failed() ? VideoOutput::Gl : VideoOutput::Cpu;
}

void VideoPanel::dropGlView()
{
    // The player converts from now on; the picture held as planes is converted once here.
    slot_->SetDrawsPlanes(false);
    slot_->RequestRefresh();
    if (glView_) {
        glView_->hide();
        glView_->deleteLater();
        glView_ = nullptr;
    }
    update();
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
    QSize sz = slot_->ShownSize();
    if (sz.isEmpty())
        return {};
    // The picture was fitted to the panel's size at the time; scale it to fit the current
    // size keeping its aspect (a resize may have happened since).
    sz.scale(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - sz.width()) / 2, (height() - sz.height()) / 2), sz);
}

void VideoPanel::ClearPicture()
{
    slot_->Clear();
    refresh();
}

void VideoPanel::framePresented()
{
    {
        std::lock_guard lock(slot_->m_);
        slot_->repaintPending_ = false;
    }
    if (paintLater_.isActive())
        return;
    const qint64 since = sincePaint_.isValid() ? sincePaint_.elapsed() : INT_MAX;
    const int interval = refreshIntervalMs();
    if (since >= interval)
        refresh();
    else
        paintLater_.start(static_cast<int>(interval - since));
}

int VideoPanel::refreshIntervalMs() const
{
    const QScreen *s = screen();
    const qreal hz = s && s->refreshRate() > 1 ? s->refreshRate() : 60;
    return std::max(1, static_cast<int>(1000 / hz));
}

void VideoPanel::refresh()
{
    if (glView_) {
        sincePaint_.start();
        glView_->update();
    } else {
        update();
    }
}

void VideoPanel::paintEvent(QPaintEvent *)
{
    sincePaint_.start();
    if (glView_)
        return; // the view covers the panel
    QPainter p(this);
    const QImage img = slot_->Latest();
    const QRect r = PictureRect();
    // Only the bars around the picture are filled: a full-panel fill under it would double
    // the pixels written on every picture.
    const QRegion bars = QRegion(rect()).subtracted(img.isNull() ? QRegion() : QRegion(r));
    for (const QRect &bar : bars)
        p.fillRect(bar, Qt::black);
    if (!img.isNull())
        p.drawImage(r, img);
}

void VideoPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (glView_)
        glView_->setGeometry(rect());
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
