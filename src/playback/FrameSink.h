#pragma once
#include "playback/FfmpegApi.h"
#include "playback/VideoFilterChain.h"
#include <QImage>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace rovana {

class VideoPanel;

// The hand-over point between the player's video thread and the panel: the latest picture
// and the size the panel wants pictures in. A panel that draws YUV planes itself (with
// OpenGL) takes decoded pictures as they are; otherwise the player converts them to an RGB
// image of the panel's size. Shared by both, so neither outlives the other's data; the panel
// detaches itself when it is destroyed.
class FrameSink
{
public:
    using Planes = std::shared_ptr<const AVFrame>;

    // Video thread: stores the picture and asks the panel (if still there) to repaint.
    void Present(QImage image, int64_t position);
    // Video thread: stores a decoded picture for a panel that draws planes (AcceptsPlanes).
    void PresentPlanes(Planes frame, int64_t position);
    // True when the panel draws pictures of this pixel format itself.
    bool AcceptsPlanes(int pixelFormat) const;

    // Size of the panel in device pixels; empty when there is no panel.
    QSize TargetSize() const;
    // Source picture size (after filters), for the zoom arithmetic of the panel's users.
    void SetSourceSize(QSize size);
    QSize SourceSize() const;
    // The size the latest picture was fitted to, in device pixels (empty before the first).
    QSize ShownSize() const;

    // The latest picture as an RGB image of the shown size; a picture handed over as planes
    // is converted on the first call.
    QImage Latest() const;
    Planes LatestPlanes() const;
    int64_t LatestPosition() const;
    uint64_t PresentCount() const { return presented_.load(); }
    // Called on the video thread with the position of every picture handed over, right after
    // it is stored (a bench times the pictures with it). Set before playback starts.
    void SetOnPresent(std::function<void(int64_t position)> fn) { onPresent_ = std::move(fn); }

    // Panel side.
    void Attach(VideoPanel *panel);
    void Detach();
    void SetTargetSize(QSize size);
    void SetDrawsPlanes(bool draws);
    // Asks a paused player to show its picture again (the panel's way of drawing changed).
    void RequestRefresh() { sizeSerial_.fetch_add(1); }
    void Clear();

    // Bumped whenever the target size changes (or RequestRefresh), so a paused player can
    // convert again.
    uint64_t SizeSerial() const { return sizeSerial_.load(); }

private:
    void requestRepaint();

    mutable std::mutex m_;
    mutable QImage image_;
    Planes planes_;
    int64_t position_ = INT64_MIN;
    QSize target_;
    QSize source_;
    QSize shown_;
    VideoPanel *panel_ = nullptr;
    bool drawsPlanes_ = false;
    bool repaintPending_ = false;
    mutable VideoFilterChain grabChain_; // converts planes for Latest()
    std::atomic<uint64_t> presented_{0};
    std::function<void(int64_t)> onPresent_;
    std::atomic<uint64_t> sizeSerial_{0};
    friend class VideoPanel;
};

} // namespace rovana
