#include "playback/YuvPictureConverter.h"
#include <QtGlobal>
#include <libyuv/convert_argb.h>

namespace rovana {

namespace {

// Chroma subsampling of the handled formats, as shifts of width and height.
bool ChromaShift(AVPixelFormat format, int &sx, int &sy)
{
    switch (format) {
    case AV_PIX_FMT_YUV420P:
        sx = sy = 1;
        return true;
    case AV_PIX_FMT_YUV422P:
        sx = 1;
        sy = 0;
        return true;
    case AV_PIX_FMT_YUV444P:
        sx = sy = 0;
        return true;
    default:
        return false;
    }
}

int ChromaSize(int size, int shift)
{
    return (size + (1 << shift) - 1) >> shift;
}

// libyuv's limited-range BT.709 table clips the blue coefficient (2.112 does not fit its
// fixed point), so those pictures are left to swscale.
const libyuv::YuvConstants *Matrix(AVColorSpace space, bool fullRange)
{
    if (space == AVCOL_SPC_BT709)
        return fullRange ? &libyuv::kYuvF709Constants : nullptr;
    return fullRange ? &libyuv::kYuvJPEGConstants : &libyuv::kYuvI601Constants;
}

} // namespace

YuvPictureConverter::~YuvPictureConverter()
{
    sws_freeContext(scaler_);
}

bool YuvPictureConverter::Handles(AVPixelFormat format, AVColorSpace space, bool fullRange)
{
    // libyuv's "ARGB" is B, G, R, A in memory: Format_RGB32 only on little-endian machines.
    int sx, sy;
    return Q_BYTE_ORDER == Q_LITTLE_ENDIAN && ChromaShift(format, sx, sy) &&
           Matrix(space, fullRange);
}

bool YuvPictureConverter::Convert(const AVFrame *frame, AVPixelFormat format, bool fullRange,
                                  QImage &out)
{
    int sx = 0, sy = 0;
    const libyuv::YuvConstants *matrix = Matrix(frame->colorspace, fullRange);
    if (!Handles(format, frame->colorspace, fullRange) || !ChromaShift(format, sx, sy) ||
        out.isNull() || out.format() != QImage::Format_RGB32 || frame->width <= 0 ||
        frame->height <= 0)
        return false;
    const int w = out.width();
    const int h = out.height();
    const uint8_t *y = frame->data[0];
    const uint8_t *u = frame->data[1];
    const uint8_t *v = frame->data[2];
    int strideY = frame->linesize[0];
    int strideU = frame->linesize[1];
    int strideV = frame->linesize[2];
    if (w != frame->width || h != frame->height) {
        // Scaling the planes first converts only the pixels that are shown. swscale's fast
        // bilinear scaler is the quicker of the two libraries at this; the range is left as is.
        const int cw = ChromaSize(w, sx), ch = ChromaSize(h, sy);
        const size_t lumaBytes = static_cast<size_t>(w) * h;
        const size_t chromaBytes = static_cast<size_t>(cw) * ch;
        scaled_.resize(lumaBytes + 2 * chromaBytes);
        uint8_t *planes[4] = {scaled_.data(), scaled_.data() + lumaBytes,
                              scaled_.data() + lumaBytes + chromaBytes, nullptr};
        int strides[4] = {w, cw, cw, 0};
        scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, format, w, h, format,
                                       SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler_ || sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes,
                                  strides) <= 0)
            return false;
        y = planes[0];
        u = planes[1];
        v = planes[2];
        strideY = w;
        strideU = strideV = cw;
    }
    uint8_t *dst = out.bits();
    const int dstStride = static_cast<int>(out.bytesPerLine());
    int ret = -1;
    switch (format) {
    case AV_PIX_FMT_YUV420P:
        ret = libyuv::I420ToARGBMatrix(y, strideY, u, strideU, v, strideV, dst, dstStride, matrix,
                                       w, h);
        break;
    case AV_PIX_FMT_YUV422P:
        ret = libyuv::I422ToARGBMatrix(y, strideY, u, strideU, v, strideV, dst, dstStride, matrix,
                                       w, h);
        break;
    default:
        ret = libyuv::I444ToARGBMatrix(y, strideY, u, strideU, v, strideV, dst, dstStride, matrix,
                                       w, h);
        break;
    }
    return ret == 0;
}

} // namespace rovana
