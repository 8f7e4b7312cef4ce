#include "playback/YuvPictureConverter.h"
#include <QtGlobal>
#include <algorithm>
#include <libyuv/convert_argb.h>

namespace rovana {

namespace {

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

bool YuvPictureConverter::ChromaShift(AVPixelFormat format, int &sx, int &sy)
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

AVPixelFormat YuvPictureConverter::PlainFormat(AVPixelFormat format, bool &fullRange)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        fullRange = true;
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        fullRange = true;
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        fullRange = true;
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        fullRange = true;
        return AV_PIX_FMT_YUV440P;
    default:
        return format;
    }
}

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

namespace {

// Turns rows [top, bottom) of planar YUV into RGB rows of `dst`; `top` is even for 4:2:0.
bool ConvertRows(AVPixelFormat format, const libyuv::YuvConstants *matrix, const uint8_t *y,
                 int strideY, const uint8_t *u, int strideU, const uint8_t *v, int strideV,
                 int chromaShiftY, uint8_t *dst, int dstStride, int width, int top, int bottom)
{
    y += static_cast<ptrdiff_t>(top) * strideY;
    u += static_cast<ptrdiff_t>(top >> chromaShiftY) * strideU;
    v += static_cast<ptrdiff_t>(top >> chromaShiftY) * strideV;
    dst += static_cast<ptrdiff_t>(top) * dstStride;
    const int rows = bottom - top;
    switch (format) {
    case AV_PIX_FMT_YUV420P:
        return libyuv::I420ToARGBMatrix(y, strideY, u, strideU, v, strideV, dst, dstStride, matrix,
                                        width, rows) == 0;
    case AV_PIX_FMT_YUV422P:
        return libyuv::I422ToARGBMatrix(y, strideY, u, strideU, v, strideV, dst, dstStride, matrix,
                                        width, rows) == 0;
    default:
        return libyuv::I444ToARGBMatrix(y, strideY, u, strideU, v, strideV, dst, dstStride, matrix,
                                        width, rows) == 0;
    }
}

// Source rows scaled per band by swscale: the band's scaled rows are turned into RGB while
// they are still in the cache, instead of a whole scaled picture going out to memory and back.
constexpr int kSourceBandRows = 64;
// Output rows per band of the two-tap scaler, for the same reason (even, for 4:2:0 chroma).
constexpr int kOutputBandRows = 16;

} // namespace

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
    if (w == frame->width && h == frame->height) {
        return ConvertRows(format, matrix, frame->data[0], frame->linesize[0], frame->data[1],
                           frame->linesize[1], frame->data[2], frame->linesize[2], sy, out.bits(),
                           static_cast<int>(out.bytesPerLine()), w, 0, h);
    }
    // Scaling the planes first converts only the pixels that are shown.
    if (luma_.Prepare(frame->width, frame->height, w, h) &&
        chroma_.Prepare(ChromaSize(frame->width, sx), ChromaSize(frame->height, sy),
                        ChromaSize(w, sx), ChromaSize(h, sy)))
        return ScaleInBands(frame, format, matrix, sx, sy, out);
    return ScaleWithSwscale(frame, format, matrix, sx, sy, out);
}

bool YuvPictureConverter::ScaleInBands(const AVFrame *frame, AVPixelFormat format,
                                       const libyuv::YuvConstants *matrix, int sx, int sy,
                                       QImage &out)
{
    const int w = out.width(), h = out.height(), cw = ChromaSize(w, sx);
    const int dstStride = static_cast<int>(out.bytesPerLine());
    const int chromaBandRows = kOutputBandRows >> sy;
    band_.resize(static_cast<size_t>(w) * kOutputBandRows +
                 2 * static_cast<size_t>(cw) * chromaBandRows);
    uint8_t *bandY = band_.data();
    uint8_t *bandU = bandY + static_cast<size_t>(w) * kOutputBandRows;
    uint8_t *bandV = bandU + static_cast<size_t>(cw) * chromaBandRows;
    for (int top = 0; top < h; top += kOutputBandRows) {
        const int rows = std::min(kOutputBandRows, h - top);
        for (int r = 0; r < rows; ++r)
            luma_.ScaleRow(frame->data[0], frame->linesize[0], top + r, bandY + r * w);
        const int chromaTop = top >> sy;
        const int chromaRows = ChromaSize(top + rows, sy) - chromaTop;
        for (int r = 0; r < chromaRows; ++r) {
            chroma_.ScaleRow(frame->data[1], frame->linesize[1], chromaTop + r, bandU + r * cw);
            chroma_.ScaleRow(frame->data[2], frame->linesize[2], chromaTop + r, bandV + r * cw);
        }
        if (!ConvertRows(format, matrix, bandY, w, bandU, cw, bandV, cw, sy,
                         out.bits() + static_cast<ptrdiff_t>(top) * dstStride, dstStride, w, 0,
                         rows))
            return false;
    }
    return true;
}

bool YuvPictureConverter::ScaleWithSwscale(const AVFrame *frame, AVPixelFormat format,
                                           const libyuv::YuvConstants *matrix, int sx, int sy,
                                           QImage &out)
{
    // swscale's fast bilinear scaler, the same two-tap filter; the range is left as is.
    const int w = out.width(), h = out.height();
    const int cw = ChromaSize(w, sx), ch = ChromaSize(h, sy);
    const size_t lumaBytes = static_cast<size_t>(w) * h;
    const size_t chromaBytes = static_cast<size_t>(cw) * ch;
    scaled_.resize(lumaBytes + 2 * chromaBytes);
    uint8_t *planes[4] = {scaled_.data(), scaled_.data() + lumaBytes,
                          scaled_.data() + lumaBytes + chromaBytes, nullptr};
    const int strides[4] = {w, cw, cw, 0};
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, format, w, h, format,
                                   SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_)
        return false;
    // Output rows are converted up to a chroma row boundary; the rest waits for the next band.
    // swscale keeps a ring of source rows sized for its vertical filter; a picture shrunk
    // more than twice in height needs more rows per output row than a band can hand it in
    // time (its slice check aborts the program), so such a picture goes in as one slice.
    const int bandRows = frame->height > 2 * h ? frame->height : kSourceBandRows;
    const int rowAlign = 1 << sy;
    int scaledRows = 0, convertedRows = 0;
    for (int top = 0; top < frame->height; top += bandRows) {
        const int rows = std::min(bandRows, frame->height - top);
        const uint8_t *band[4] = {nullptr, nullptr, nullptr, nullptr};
        for (int plane = 0; plane < 3; ++plane)
            band[plane] = frame->data[plane] +
                          static_cast<ptrdiff_t>(plane ? top >> sy : top) * frame->linesize[plane];
        const int written = sws_scale(scaler_, band, frame->linesize, top, rows, planes, strides);
        if (written < 0)
            return false;
        scaledRows += written;
        const int ready = scaledRows >= h ? h : scaledRows / rowAlign * rowAlign;
        if (ready > convertedRows &&
            !ConvertRows(format, matrix, planes[0], strides[0], planes[1], strides[1], planes[2],
                         strides[2], sy, out.bits(), static_cast<int>(out.bytesPerLine()), w,
                         convertedRows, ready))
            return false;
        convertedRows = std::max(convertedRows, ready);
    }
    return convertedRows == h;
}

} // namespace rovana
