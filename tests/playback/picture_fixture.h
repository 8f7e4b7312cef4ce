#pragma once
// Pictures for the conversion and drawing tests: a smooth RGB original, the same picture in
// any YUV layout/range/matrix (made by swscale's accurate path), and a difference measure.
#include "playback/FfmpegApi.h"
#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <ostream>

namespace rovana::testing {

// Saturated colours blended smoothly between the corners: scalers agree closely on it, and
// a wrong matrix, range or channel order shows at once.
inline QImage Original(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    const QColor corners[4] = {QColor(230, 20, 20), QColor(20, 20, 230), QColor(240, 230, 30),
                               QColor(30, 200, 60)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / (width - 1), fy = double(y) / (height - 1);
            const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            double r = 0, g = 0, b = 0;
            for (int i = 0; i < 4; ++i) {
                r += w[i] * corners[i].red();
                g += w[i] * corners[i].green();
                b += w[i] * corners[i].blue();
            }
            img.setPixel(x, y, qRgb(int(r + 0.5), int(g + 0.5), int(b + 0.5)));
        }
    return img;
}

struct YuvCase
{
    const char *name;
    AVPixelFormat format; // as the decoder gives it, "J" formats included
    AVColorRange range;
    AVColorSpace space;
    QSize source;
    QSize panel; // empty: the picture's own size
};

inline void PrintTo(const YuvCase &c, std::ostream *os)
{
    *os << c.name;
}

// The original turned into the case's YUV layout by swscale's accurate path.
inline ff::FramePtr ToYuv(const QImage &rgb, const YuvCase &c)
{
    ff::FramePtr f(av_frame_alloc());
    f->format = c.format;
    f->width = rgb.width();
    f->height = rgb.height();
    f->color_range = c.range;
    f->colorspace = c.space;
    f->sample_aspect_ratio = {1, 1};
    if (av_frame_get_buffer(f.get(), 0) < 0)
        return nullptr;
    SwsContext *sws =
        sws_getContext(rgb.width(), rgb.height(), AV_PIX_FMT_BGRA, rgb.width(), rgb.height(),
                       c.format, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    const int *coeffs =
        sws_getCoefficients(c.space == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    sws_setColorspaceDetails(sws, coeffs, 1, coeffs, c.range == AVCOL_RANGE_JPEG ? 1 : 0, 0,
                             1 << 16, 1 << 16);
    const uint8_t *src[4] = {rgb.constBits(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {static_cast<int>(rgb.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, src, srcStride, 0, rgb.height(), f->data, f->linesize);
    sws_freeContext(sws);
    return f;
}

// Mean absolute difference per colour channel (0-255) and the largest of the three.
inline double MeanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    double sum[3] = {0, 0, 0};
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum[0] += std::abs(qRed(p) - qRed(q));
            sum[1] += std::abs(qGreen(p) - qGreen(q));
            sum[2] += std::abs(qBlue(p) - qBlue(q));
        }
    return std::max({sum[0], sum[1], sum[2]}) / (a.width() * a.height());
}

} // namespace rovana::testing
