#pragma once
#include "playback/FfmpegApi.h"
#include <QImage>
#include <cstdint>
#include <vector>

namespace rovana {

// The panel's hot path: planar 8-bit YUV pictures (4:2:0, 4:2:2, 4:4:4, what the recorder's
// H.264 and MJPEG streams decode to) scaled in YUV to the output size, then turned into
// 32-bit RGB with libyuv's SIMD rows: a good deal cheaper than swscale converting and scaling
// in one pass. Other formats are left to the caller.
class YuvPictureConverter
{
public:
    YuvPictureConverter() = default;
    ~YuvPictureConverter();
    YuvPictureConverter(const YuvPictureConverter &) = delete;
    YuvPictureConverter &operator=(const YuvPictureConverter &) = delete;

    // True when Convert handles pictures of this plain (non-"J") format, colour space and
    // range: BT.709 pictures (but for limited range) and all others as BT.601.
    static bool Handles(AVPixelFormat format, AVColorSpace space, bool fullRange);
    // The plain format of MJPEG's deprecated full-range "J" formats, setting `fullRange`;
    // other formats come back as they are.
    static AVPixelFormat PlainFormat(AVPixelFormat format, bool &fullRange);
    // Chroma subsampling (shifts of width and height) of the handled planar layouts.
    static bool ChromaShift(AVPixelFormat plainFormat, int &sx, int &sy);

    // Fills `out` (Format_RGB32, already of the wanted size) from the picture; `format` is
    // the plain format and `fullRange` its range. False when they are not handled.
    bool Convert(const AVFrame *frame, AVPixelFormat format, bool fullRange, QImage &out);

private:
    SwsContext *scaler_ = nullptr;
    std::vector<uint8_t> scaled_; // the picture's planes at the output size
};

} // namespace rovana
