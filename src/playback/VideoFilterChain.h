#pragma once
#include "playback/FfmpegApi.h"
#include "playback/YuvPictureConverter.h"
#include <QImage>
#include <QSize>
#include <array>
#include <string>
#include <vector>

namespace rovana {

// The picture path after the decoder: an optional libavfilter chain (the user's filter text,
// then vflip) and the conversion to a 32-bit RGB image of the panel's size.
class VideoFilterChain
{
public:
    VideoFilterChain() = default;
    ~VideoFilterChain();
    VideoFilterChain(const VideoFilterChain &) = delete;
    VideoFilterChain &operator=(const VideoFilterChain &) = delete;

    // Runs a decoded picture through the chain, rebuilding it first when the text, the flip
    // or the input's geometry changed. Output pictures are appended to `out`. A text that
    // FFmpeg refuses leaves the picture unfiltered (with the flip still applied).
    void Filter(const AVFrame *in, AVRational timeBase, const std::string &text, bool flip,
                std::vector<ff::FramePtr> &out);
    // Sends a command to the running chain's filters of that type; false when none took it.
    bool SendCommand(const std::string &target, const std::string &cmd, const std::string &arg);
    void Reset();

    // Converts to Format_RGB32 fitting `target` keeping the display aspect (sample aspect of
    // the picture included); an empty target converts at the picture's own size. Planar YUV
    // goes through libyuv, everything else through swscale.
    QImage Convert(const AVFrame *frame, QSize target);

    // The size a picture is shown at inside `target` keeping its display aspect.
    static QSize FitSize(int width, int height, AVRational sar, QSize target);

private:
    bool build(const AVFrame *in, AVRational timeBase, const std::string &chain);
    QImage *takeImage(QSize size);

    ff::GraphPtr graph_;
    AVFilterContext *src_ = nullptr;
    AVFilterContext *sink_ = nullptr;
    std::string builtText_;
    bool builtFlip_ = false;
    bool hasBuilt_ = false;
    bool bypass_ = true;
    int inW_ = 0, inH_ = 0, inFmt_ = -1;
    std::string refusedText_;
    SwsContext *sws_ = nullptr;
    YuvPictureConverter yuv_;
    // Output images, reused once nobody else holds them.
    std::array<QImage, 3> pool_;
    size_t nextPooled_ = 0;
};

} // namespace rovana
