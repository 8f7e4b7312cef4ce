// The conversion of decoded pictures to the panel's RGB image: every pixel layout the
// decoders give, both ranges, both matrices, scaled or not, upside-down rows, and images the
// panel still holds staying untouched by the next picture.
#include "playback/VideoFilterChain.h"
#include <gtest/gtest.h>

using namespace rovana;

namespace {

// Saturated colours blended smoothly between the corners: scalers agree closely on it, and
// a wrong matrix, range or channel order shows at once.
QImage Original(int width, int height)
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

void PrintTo(const YuvCase &c, std::ostream *os)
{
    *os << c.name;
}

// The original turned into the case's YUV layout by swscale's accurate path.
ff::FramePtr ToYuv(const QImage &rgb, const YuvCase &c)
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
double MeanDifference(const QImage &a, const QImage &b)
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

class PictureConversion : public ::testing::TestWithParam<YuvCase>
{
};

TEST_P(PictureConversion, MatchesTheOriginalPicture)
{
    const YuvCase &c = GetParam();
    const QImage original = Original(c.source.width(), c.source.height());
    ff::FramePtr yuv = ToYuv(original, c);
    ASSERT_TRUE(yuv);
    VideoFilterChain chain;
    const QImage shown = chain.Convert(yuv.get(), c.panel);
    const QSize want = c.panel.isEmpty() ? c.source : c.panel;
    ASSERT_EQ(shown.size(), want);
    const QImage expected = original.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A wrong matrix gives about 9 here, a wrong range about 6.5.
    EXPECT_LT(MeanDifference(shown.convertToFormat(QImage::Format_RGB32), expected), 2.5);
}

// Panels keep the 16:9 (or odd) aspect of the pictures so FitSize gives the panel itself.
INSTANTIATE_TEST_SUITE_P(Layouts, PictureConversion,
                         ::testing::Values(YuvCase{"h264_601_scaled",
                                                   AV_PIX_FMT_YUV420P,
                                                   AVCOL_RANGE_MPEG,
                                                   AVCOL_SPC_BT470BG,
                                                   {640, 360},
                                                   {320, 180}},
                                           YuvCase{"h264_709_scaled",
                                                   AV_PIX_FMT_YUV420P,
                                                   AVCOL_RANGE_MPEG,
                                                   AVCOL_SPC_BT709,
                                                   {640, 360},
                                                   {480, 270}},
                                           YuvCase{"h264_709_full_own_size",
                                                   AV_PIX_FMT_YUV420P,
                                                   AVCOL_RANGE_JPEG,
                                                   AVCOL_SPC_BT709,
                                                   {320, 180},
                                                   {}},
                                           YuvCase{"mjpeg_422_full",
                                                   AV_PIX_FMT_YUVJ422P,
                                                   AVCOL_RANGE_JPEG,
                                                   AVCOL_SPC_BT470BG,
                                                   {640, 360},
                                                   {320, 180}},
                                           YuvCase{"mjpeg_420_full_upscaled",
                                                   AV_PIX_FMT_YUVJ420P,
                                                   AVCOL_RANGE_JPEG,
                                                   AVCOL_SPC_BT470BG,
                                                   {320, 180},
                                                   {640, 360}},
                                           YuvCase{"yuv444_limited",
                                                   AV_PIX_FMT_YUV444P,
                                                   AVCOL_RANGE_MPEG,
                                                   AVCOL_SPC_BT470BG,
                                                   {320, 180},
                                                   {160, 90}},
                                           YuvCase{"odd_sizes",
                                                   AV_PIX_FMT_YUV420P,
                                                   AVCOL_RANGE_MPEG,
                                                   AVCOL_SPC_BT470BG,
                                                   {321, 181},
                                                   {213, 120}},
                                           YuvCase{"nv12_other_path",
                                                   AV_PIX_FMT_NV12,
                                                   AVCOL_RANGE_MPEG,
                                                   AVCOL_SPC_BT470BG,
                                                   {320, 180},
                                                   {160, 90}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PictureConversionRows, UpsideDownRowsComeOutFlipped)
{
    // Filters such as vflip hand over pictures whose rows run bottom to top.
    const QImage original = Original(320, 180);
    ff::FramePtr yuv = ToYuv(
        original, {"", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, AVCOL_SPC_BT470BG, {320, 180}, {}});
    ASSERT_TRUE(yuv);
    ff::FramePtr flipped(av_frame_clone(yuv.get()));
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane ? 90 : 180;
        flipped->data[plane] += (rows - 1) * flipped->linesize[plane];
        flipped->linesize[plane] = -flipped->linesize[plane];
    }
    VideoFilterChain chain;
    for (const QSize panel : {QSize(), QSize(160, 90)}) {
        const QImage shown = chain.Convert(flipped.get(), panel);
        const QSize want = panel.isEmpty() ? QSize(320, 180) : panel;
        const QImage expected = original.mirrored(false, true)
                                    .scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(MeanDifference(shown, expected), 2.5) << want.width();
    }
}

TEST(PictureConversionRows, AnImageStillHeldIsNotOverwrittenByTheNextPicture)
{
    const QImage first = Original(320, 180);
    QImage second = first.mirrored(true, false);
    const YuvCase c{"", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, AVCOL_SPC_BT470BG, {320, 180}, {}};
    ff::FramePtr a = ToYuv(first, c), b = ToYuv(second, c);
    VideoFilterChain chain;
    const QImage held = chain.Convert(a.get(), {160, 90});
    const QImage copy = held.copy();
    // More pictures than the chain keeps images for, while the first is still shown.
    std::vector<QImage> alsoHeld;
    for (int i = 0; i < 5; ++i)
        alsoHeld.push_back(chain.Convert(b.get(), {160, 90}));
    EXPECT_EQ(held, copy);
    for (const QImage &img : alsoHeld)
        EXPECT_NE(img.constBits(), held.constBits());
    // Once let go, images are written again rather than made anew.
    alsoHeld.clear();
    const uint8_t *before = chain.Convert(b.get(), {160, 90}).constBits();
    EXPECT_EQ(chain.Convert(a.get(), {160, 90}).constBits(), before);
}

} // namespace
