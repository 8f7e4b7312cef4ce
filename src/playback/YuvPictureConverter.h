#pragma once
#include "playback/BilinearPlaneScaler.h"
#include "playback/FfmpegApi.h"
#include <QImage>
#include <cstdint>
#include <vector>

namespace libyuv {
struct YuvConstants;
}

namespace rovana {

// The panel's hot path: planar 8-bit YUV pictures (4:2:0, 4:2:2, 4:4:4, what the recorder's
// H.264 and MJPEG streams decode to) scaled in YUV to the output size, then turned into
// 32-bit RGB with libyuv's SIMD rows, band by band: a good deal cheaper than swscale
// converting and scaling in one pass. Other formats are left to the caller.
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
    // Two-tap scaling band by band; where it does not serve, swscale's.
    bool ScaleInBands(const AVFrame *frame, AVPixelFormat format,
                      const libyuv::YuvConstants *matrix, int sx, int sy, QImage &out);
    bool ScaleWithSwscale(const AVFrame *frame, AVPixelFormat format,
                          const libyuv::YuvConstants *matrix, int sx, int sy, QImage &out);

    BilinearPlaneScaler luma_, chroma_;
    std::vector<uint8_t> band_;    // a band of output rows' planes
    SwsContext *scaler_ = nullptr; // where the two-tap scaler does not serve
    std::vector<uint8_t> scaled_;  // the picture's planes at the output size
};

} // namespace rovana
