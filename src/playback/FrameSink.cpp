/*
 * Implements the sink's hand-over. The video thread stores either an RGB image or shared decoded
 * planes under one mutex, and each store clears the other form. The panel side sets the target
 * size, the attachment and whether it draws planes. Every store goes through requestRepaint: it
 * counts the picture, calls the present callback and queues one repaint to the panel, then queues
 * no more while repaintPending_ stays set. Latest converts stored planes to RGB at the shown size
 * only when asked, and caches the result in image_.
 */
#include "playback/FrameSink.h"
#include "playback/VideoPanel.h"
#include "playback/YuvPictureConverter.h"
#include <QMetaObject>

namespace rovana {

void FrameSink::Present(QImage image, int64_t position)
{
    std::lock_guard lock(m_);
    // The image is kept at its own size; nothing is fitted here.
    shown_ = image.size();
    image_ = std::move(image);
    // Dropping old planes keeps Latest from converting a stale frame when the image handed over is
    // null.
    planes_.reset();
    position_ = position;
    requestRepaint();
}

void FrameSink::PresentPlanes(Planes frame, int64_t position)
{
    std::lock_guard lock(m_);
    // FitSize gives the fitted size from the frame's pixel aspect and the panel's current target;
    // a null frame leaves it empty.
    shown_ = frame ? VideoFilterChain::FitSize(frame->width, frame->height,
                                               frame->sample_aspect_ratio, target_)
                   : QSize();
    planes_ = std::move(frame);
    // The old image is cleared so Latest converts these planes on demand instead of returning the
    // previous picture.
    image_ = QImage();
    position_ = position;
    requestRepaint();
}

void FrameSink::requestRepaint()
{
    presented_.fetch_add(1);
    // Runs on the video thread with the mutex still held, so the callback must not call back into
    // this sink.
    if (onPresent_)
        onPresent_(position_);
    // One repaint request at a time: a slow user-interface thread sees only the latest picture.
    if (panel_ && !repaintPending_) {
        repaintPending_ = true;
        // Queued, so framePresented runs on the panel's thread and this call returns at once.
        QMetaObject::invokeMethod(panel_, "framePresented", Qt::QueuedConnection);
    }
}

bool FrameSink::AcceptsPlanes(int pixelFormat) const
{
    {
        std::lock_guard lock(m_);
        if (!drawsPlanes_)
            return false;
    }
    bool fullRange = false;
    int sx, sy;
    // The format is first reduced to its plain form; any format for which the converter reports a
    // chroma shift is accepted, and the range it reports is ignored.
    return YuvPictureConverter::ChromaShift(
        YuvPictureConverter::PlainFormat(static_cast<AVPixelFormat>(pixelFormat), fullRange), sx,
        sy);
}

QSize FrameSink::TargetSize() const
{
    std::lock_guard lock(m_);
    return target_;
}

void FrameSink::SetSourceSize(QSize size)
{
    std::lock_guard lock(m_);
    source_ = size;
}

QSize FrameSink::SourceSize() const
{
    std::lock_guard lock(m_);
    return source_;
}

QSize FrameSink::ShownSize() const
{
    std::lock_guard lock(m_);
    return shown_;
}

QImage FrameSink::Latest() const
{
    std::lock_guard lock(m_);
    // The conversion is cached in the mutable image_, so repeated calls for the same planes
    // convert only once.
    if (image_.isNull() && planes_)
        image_ = grabChain_.Convert(planes_.get(), shown_);
    return image_;
}

FrameSink::Planes FrameSink::LatestPlanes() const
{
    std::lock_guard lock(m_);
    return planes_;
}

int64_t FrameSink::LatestPosition() const
{
    std::lock_guard lock(m_);
    return position_;
}

void FrameSink::Attach(VideoPanel *panel)
{
    std::lock_guard lock(m_);
    panel_ = panel;
}

void FrameSink::Detach()
{
    std::lock_guard lock(m_);
    panel_ = nullptr;
    // Without a panel AcceptsPlanes turns false, so later pictures arrive as RGB images.
    drawsPlanes_ = false;
}

void FrameSink::SetTargetSize(QSize size)
{
    std::lock_guard lock(m_);
    // Only a real change bumps the serial, so a panel repeating its size causes no new conversion.
    if (size != target_) {
        target_ = size;
        sizeSerial_.fetch_add(1);
    }
}

void FrameSink::SetDrawsPlanes(bool draws)
{
    std::lock_guard lock(m_);
    drawsPlanes_ = draws;
}

void FrameSink::Clear()
{
    std::lock_guard lock(m_);
    image_ = QImage();
    planes_.reset();
    shown_ = QSize();
    // The same no-picture position the sink starts with.
    position_ = INT64_MIN;
}

} // namespace rovana
