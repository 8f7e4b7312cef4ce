/*
 * Keeps the latest converted RGB picture and the panel's wanted size behind one mutex. The video
 * thread stores pictures with Present; the panel side attaches, sets its size and clears. Present
 * queues one framePresented call to the panel and then queues no more while repaintPending_ stays
 * set, so pictures that arrive faster than the panel paints replace each other.
 */
#include "playback/FrameSlot.h"
#include "playback/VideoPanel.h"
#include <QMetaObject>

namespace rovana {

void FrameSlot::Present(QImage image, int64_t position)
{
    std::lock_guard lock(m_);
    image_ = std::move(image);
    position_ = position;
    presented_.fetch_add(1);
    // One repaint request at a time: a slow user-interface thread sees only the latest picture.
    if (panel_ && !repaintPending_) {
        repaintPending_ = true;
        QMetaObject::invokeMethod(panel_, "framePresented", Qt::QueuedConnection);
    }
}

QSize FrameSlot::TargetSize() const
{
    std::lock_guard lock(m_);
    return target_;
}

void FrameSlot::SetSourceSize(QSize size)
{
    std::lock_guard lock(m_);
    source_ = size;
}

QSize FrameSlot::SourceSize() const
{
    std::lock_guard lock(m_);
    return source_;
}

QImage FrameSlot::Latest() const
{
    std::lock_guard lock(m_);
    return image_;
}

int64_t FrameSlot::LatestPosition() const
{
    std::lock_guard lock(m_);
    return position_;
}

void FrameSlot::Attach(VideoPanel *panel)
{
    std::lock_guard lock(m_);
    panel_ = panel;
}

void FrameSlot::Detach()
{
    std::lock_guard lock(m_);
    panel_ = nullptr;
}

void FrameSlot::SetTargetSize(QSize size)
{
    std::lock_guard lock(m_);
    if (size != target_) {
        target_ = size;
        // Bumped only on a real change, so a paused player converts again just when the size
        // differs.
        sizeSerial_.fetch_add(1);
    }
}

void FrameSlot::Clear()
{
    std::lock_guard lock(m_);
    image_ = QImage();
    // INT64_MIN is the same no-picture position the slot starts with.
    position_ = INT64_MIN;
}

} // namespace rovana
