#pragma once
#include <QImage>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace rovana {

class VideoPanel;

// The hand-over point between the player's video thread and the panel: the latest converted
// picture and the size the panel wants pictures in. Shared by both, so neither outlives the
// other's data; the panel detaches itself when it is destroyed.
class FrameSlot
{
public:
    // Video thread: stores the picture and asks the panel (if still there) to repaint.
    void Present(QImage image, int64_t position);
    // Size of the panel in device pixels; empty when there is no panel.
    QSize TargetSize() const;
    // Source picture size (after filters), for the zoom arithmetic of the panel's users.
    void SetSourceSize(QSize size);
    QSize SourceSize() const;

    QImage Latest() const;
    int64_t LatestPosition() const;
    uint64_t PresentCount() const { return presented_.load(); }

    // Panel side.
    void Attach(VideoPanel *panel);
    void Detach();
    void SetTargetSize(QSize size);
    void Clear();

    // Bumped whenever the target size changes, so a paused player can convert again.
    uint64_t SizeSerial() const { return sizeSerial_.load(); }

private:
    mutable std::mutex m_;
    QImage image_;
    int64_t position_ = INT64_MIN;
    QSize target_;
    QSize source_;
    VideoPanel *panel_ = nullptr;
    bool repaintPending_ = false;
    std::atomic<uint64_t> presented_{0};
    std::atomic<uint64_t> sizeSerial_{0};
    friend class VideoPanel;
};

} // namespace rovana
