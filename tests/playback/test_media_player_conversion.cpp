// The conversion of decoded pictures to the panel's RGB image: every pixel layout the
// decoders give, both ranges, both matrices, scaled or not, upside-down rows, and images the
// panel still holds staying untouched by the next picture.
#include "picture_fixture.h"
#include "playback/BilinearPlaneScaler.h"
#include "playback/FrameSink.h"
#include "playback/VideoFilterChain.h"
#include "playback/YuvColourMatrix.h"
#include <cstring>
#include <gtest/gtest.h>
#include <random>

using namespace rovana;
using namespace rovana::testing;

namespace {

// Each YuvCase gives a name, a pixel layout, a range, a colour space, the source size and the
// panel size; an empty panel means the picture keeps its own size.
class PictureConversion : public ::testing::TestWithParam<YuvCase>
{
};

// The reference image goes into YUV through the fixture's ToYuv and comes back through
// VideoFilterChain::Convert. The result is then compared with Qt's own smooth scaling of the
// reference, so a scaler that differs only in filtering stays under the bound.
TEST_P(PictureConversion, MatchesTheOriginalPicture)
{
    const YuvCase &c = GetParam();
    const QImage original = Original(c.source.width(), c.source.height());
    ff::FramePtr yuv = ToYuv(original, c);
    ASSERT_TRUE(yuv);
    VideoFilterChain chain;
    const QImage shown = chain.Convert(yuv.get(), c.panel);
    // For "h264_709_full_own_size" the panel is empty, so the expected size is the source's
    // 320x180.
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
                                           YuvCase{"reduced_past_half_swscale",
                                                   AV_PIX_FMT_YUV420P,
                                                   AVCOL_RANGE_MPEG,
                                                   AVCOL_SPC_BT470BG,
                                                   {640, 360},
                                                   {192, 108}},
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
    // The clone refers to the same sample buffers, so moving its data pointers and strides changes
    // only how the clone reads them; yuv itself stays top down.
    ff::FramePtr flipped(av_frame_clone(yuv.get()));
    for (int plane = 0; plane < 3; ++plane) {
        // The 4:2:0 chroma planes have half the rows: 90 against the luma plane's 180.
        const int rows = plane ? 90 : 180;
        // The data pointer moves to the last row and the stride is negated, so row 0 reads the
        // bottom row. For luma with linesize L the start is 179 * L bytes on.
        flipped->data[plane] += (rows - 1) * flipped->linesize[plane];
        flipped->linesize[plane] = -flipped->linesize[plane];
    }
    VideoFilterChain chain;
    // Both the own-size path (empty panel) and a scaled one must honour the negative strides.
    for (const QSize panel : {QSize(), QSize(160, 90)}) {
        const QImage shown = chain.Convert(flipped.get(), panel);
        const QSize want = panel.isEmpty() ? QSize(320, 180) : panel;
        // mirrored(false, true) flips vertically, matching the reversed rows the frame now hands
        // over.
        const QImage expected = original.mirrored(false, true)
                                    .scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(MeanDifference(shown, expected), 2.5) << want.width();
    }
}

TEST(PictureConversionRows, AnImageStillHeldIsNotOverwrittenByTheNextPicture)
{
    const QImage first = Original(320, 180);
    // A horizontal mirror gives a second picture of the same size but with different content, so
    // any write into the held image would show.
    QImage second = first.mirrored(true, false);
    const YuvCase c{"", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, AVCOL_SPC_BT470BG, {320, 180}, {}};
    ff::FramePtr a = ToYuv(first, c), b = ToYuv(second, c);
    VideoFilterChain chain;
    const QImage held = chain.Convert(a.get(), {160, 90});
    // held may share its pixels with a buffer inside the chain, so a deep copy is kept to compare
    // against later.
    const QImage copy = held.copy();
    // More pictures than the chain keeps images for, while the first is still shown.
    std::vector<QImage> alsoHeld;
    for (int i = 0; i < 5; ++i)
        alsoHeld.push_back(chain.Convert(b.get(), {160, 90}));
    // The held image must still equal its deep copy: the chain must not write into a buffer that
    // an image outside it still refers to.
    EXPECT_EQ(held, copy);
    for (const QImage &img : alsoHeld)
        EXPECT_NE(img.constBits(), held.constBits());
    // Once let go, images are written again rather than made anew.
    alsoHeld.clear();
    // The image returned here is a temporary that dies at the end of the statement, leaving its
    // buffer free again. The next Convert at the same size is expected to write into that same
    // buffer.
    const uint8_t *before = chain.Convert(b.get(), {160, 90}).constBits();
    EXPECT_EQ(chain.Convert(a.get(), {160, 90}).constBits(), before);
}

} // namespace

// The OpenGL view's colour matrix gives back the colours swscale made the samples from, for
// both matrices and both ranges.
TEST(YuvColourMatrixTest, GivesBackTheColoursOfTheSamples)
{
    const QColor colours[] = {QColor(0, 0, 0),     QColor(255, 255, 255), QColor(128, 128, 128),
                              QColor(230, 20, 20), QColor(20, 20, 230),   QColor(240, 230, 30),
                              QColor(30, 200, 60)};
    // Four combinations are checked: BT.601 and BT.709, each in limited and full range.
    for (const AVColorSpace space : {AVCOL_SPC_BT470BG, AVCOL_SPC_BT709}) {
        for (const AVColorRange range : {AVCOL_RANGE_MPEG, AVCOL_RANGE_JPEG}) {
            // The second argument is true only for the JPEG (full) range.
            const YuvColourMatrix matrix = YuvColourMatrix::For(space, range == AVCOL_RANGE_JPEG);
            for (const QColor &colour : colours) {
                // A flat 16x16 picture in 4:4:4 gives the same sample everywhere with no chroma
                // averaging, so the first sample of each plane stands for the whole colour.
                QImage flat(16, 16, QImage::Format_RGB32);
                flat.fill(colour);
                const ff::FramePtr yuv =
                    ToYuv(flat, {"", AV_PIX_FMT_YUV444P, range, space, {16, 16}, {}});
                ASSERT_TRUE(yuv);
                const auto rgb = matrix.Apply(yuv->data[0][0], yuv->data[1][0], yuv->data[2][0]);
                SCOPED_TRACE(::testing::Message() << "space " << space << " range " << range
                                                  << " colour " << colour.name().toStdString());
                // A tolerance of 2 per channel allows for rounding, both in swscale and in the
                // matrix.
                EXPECT_NEAR(rgb[0], colour.red(), 2);
                EXPECT_NEAR(rgb[1], colour.green(), 2);
                EXPECT_NEAR(rgb[2], colour.blue(), 2);
            }
        }
    }
}

// A panel drawing planes takes the planar YUV layouts only; the picture it holds is converted
// when somebody grabs it, and a converted picture presented later replaces the planes.
TEST(FrameSinkPlanes, HoldsPlanesForAPanelThatDrawsThem)
{
    FrameSink slot;
    slot.SetTargetSize({320, 180});
    // Planes are refused until SetDrawsPlanes(true), even for a planar 8-bit layout.
    EXPECT_FALSE(slot.AcceptsPlanes(AV_PIX_FMT_YUV420P));
    slot.SetDrawsPlanes(true);
    for (const AVPixelFormat format :
         {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV444P})
        EXPECT_TRUE(slot.AcceptsPlanes(format)) << format;
    // NV12 (interleaved chroma), 10-bit samples and RGB are each refused.
    for (const AVPixelFormat format : {AV_PIX_FMT_NV12, AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_RGB24})
        EXPECT_FALSE(slot.AcceptsPlanes(format)) << format;

    const QImage original = Original(640, 360);
    const ff::FramePtr yuv = ToYuv(
        original, {"", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, AVCOL_SPC_BT470BG, {640, 360}, {}});
    ASSERT_TRUE(yuv);
    // The clone shares yuv's buffers and is released through ff::FrameFree when the last Planes
    // holder lets it go.
    const FrameSink::Planes planes(av_frame_clone(yuv.get()), ff::FrameFree());
    slot.PresentPlanes(planes, 1000);
    EXPECT_EQ(slot.LatestPlanes(), planes);
    // The shown size is the target set earlier (320x180), not the frame's own 640x360.
    EXPECT_EQ(slot.ShownSize(), QSize(320, 180));
    EXPECT_EQ(slot.LatestPosition(), 1000);
    // Latest converts the held planes on demand, at the shown size, which is why it is compared
    // with a 320x180 scaling.
    const QImage grabbed = slot.Latest();
    EXPECT_LT(MeanDifference(grabbed, original.scaled(320, 180, Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation)),
              2.5);

    QImage small(160, 90, QImage::Format_RGB32);
    small.fill(Qt::red);
    // Presenting an image drops the held planes, and the shown size follows the image (160x90)
    // rather than the target.
    slot.Present(small, 2000);
    EXPECT_FALSE(slot.LatestPlanes());
    EXPECT_EQ(slot.Latest(), small);
    EXPECT_EQ(slot.ShownSize(), QSize(160, 90));
}

namespace {

// Rows are packed tightly, so the stride of a Plane equals its width.
struct Plane
{
    int width, height;
    std::vector<uint8_t> bytes;
    // The offset is computed in size_t so that large planes cannot overflow an int product.
    const uint8_t *Row(int y) const { return bytes.data() + static_cast<size_t>(y) * width; }
};

// Noise: any error in a sample's position or weight shows as a large difference.
Plane Noise(int width, int height)
{
    // The seed comes from the size, so each case gets its own reproducible noise. Only the low
    // byte of each draw is kept.
    std::mt19937 random(width * 7919 + height);
    Plane p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
    for (uint8_t &b : p.bytes)
        b = static_cast<uint8_t>(random());
    return p;
}

// The two-tap filter pixel by pixel, in floating point: what the fast rows are held to.
void ScalePlainRow(const uint8_t *plane, ptrdiff_t stride, int srcWidth, int srcHeight,
                   int dstWidth, int dstHeight, int y, uint8_t *out)
{
    // fy is used as a weight out of 256 and fx as one out of 128, matching the 8 and 7 passed to
    // SourcePosition. The blend runs in double and rounds only once, at the end.
    int row, fy;
    BilinearPlaneScaler::SourcePosition(y, srcHeight, dstHeight, 8, row, fy);
    // With a negative stride, row * stride walks backward from first, which is then the bottom
    // row.
    const uint8_t *top = plane + row * stride;
    // At the last source row the row is its own lower neighbour, so the bottom edge clamps instead
    // of reading past the plane.
    const uint8_t *bottom = plane + std::min(row + 1, srcHeight - 1) * stride;
    for (int x = 0; x < dstWidth; ++x) {
        int col, fx;
        BilinearPlaneScaler::SourcePosition(x, srcWidth, dstWidth, 7, col, fx);
        // The right edge clamps the same way: the last column pairs with itself.
        const int next = std::min(col + 1, srcWidth - 1);
        const double left = (top[col] * (256 - fy) + bottom[col] * fy) / 256.0;
        const double right = (top[next] * (256 - fy) + bottom[next] * fy) / 256.0;
        // Adding 0.5 before the cast rounds to nearest instead of truncating.
        out[x] = static_cast<uint8_t>((left * (128 - fx) + right * fx) / 128.0 + 0.5);
    }
}

// Prepare reports whether the fast scaler can take a size pair, and a tiny 4x4 to 2x2 halving
// serves as the probe. Where it fails, the tests below are skipped.
bool HasFastScaler()
{
    BilinearPlaneScaler probe;
    return probe.Prepare(4, 4, 2, 2);
}

} // namespace

// The fast rows against the same filter computed pixel by pixel: reductions to two thirds
// (1080p to a 720p panel) and to exactly half, odd sizes, enlargements, widths that leave a
// remainder after the vector runs, and rows stored bottom up.
TEST(BilinearPlaneScalerTest, FastRowsMatchThePlainFilter)
{
    if (!HasFastScaler())
        GTEST_SKIP() << "no AVX2 here: the converter uses swscale";
    const struct
    {
        int sw, sh, dw, dh;
    } cases[] = {{1920, 1080, 1280, 720}, {640, 360, 320, 180}, {321, 181, 213, 120},
                 {160, 90, 640, 360},     {100, 50, 57, 29},    {1000, 10, 999, 10},
                 {33, 3, 17, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
        const Plane src = Noise(c.sw, c.sh);
        BilinearPlaneScaler scaler;
        ASSERT_TRUE(scaler.Prepare(c.sw, c.sh, c.dw, c.dh));
        // The fast row has 32 spare bytes filled with 0xee, so a write past dw shows as a changed
        // byte at index dw.
        std::vector<uint8_t> fast(c.dw + 32, 0xee), plain(c.dw);
        for (const bool bottomUp : {false, true}) {
            // Bottom up starts at the last row with a negated stride, the same way flipped frames
            // reach the scaler.
            const uint8_t *first = bottomUp ? src.Row(c.sh - 1) : src.Row(0);
            const ptrdiff_t stride = bottomUp ? -c.sw : c.sw;
            int worst = 0;
            for (int y = 0; y < c.dh; ++y) {
                scaler.ScaleRow(first, stride, y, fast.data());
                ScalePlainRow(first, stride, c.sw, c.sh, c.dw, c.dh, y, plain.data());
                for (int x = 0; x < c.dw; ++x)
                    worst = std::max(worst, std::abs(fast[x] - plain[x]));
                ASSERT_EQ(fast[c.dw], 0xee) << "wrote past the row";
            }
            // A difference of 1 is allowed, since fixed-point and floating-point rounding may fall
            // on different sides of a half.
            EXPECT_LE(worst, 1) << (bottomUp ? "bottom up" : "top down");
        }
    }
}

// Samples are taken at pixel centres, source x = (x + 0.5) * ratio - 0.5: a ramp whose value
// is its own position gives each output's source position back (clamped at the edges).
TEST(BilinearPlaneScalerTest, SamplesAtPixelCentres)
{
    if (!HasFastScaler())
        GTEST_SKIP() << "no AVX2 here: the converter uses swscale";
    // 250 fits in a byte, so each ramp sample equals its own position.
    const int size = 250;
    Plane across{size, size, std::vector<uint8_t>(size * size)};
    Plane down = across;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            across.bytes[y * size + x] = static_cast<uint8_t>(x);
            down.bytes[y * size + x] = static_cast<uint8_t>(y);
        }
    // The sizes are two thirds, exactly half, one short of the source, and an enlargement. For 125
    // the ratio is 2, so output 0 samples at 0.5 * 2 - 0.5 = 0.5. For 400, output 0 samples at 0.5
    // * 0.625 - 0.5 = -0.1875, which clamps to 0.
    for (const int out : {167, 125, 249, 400}) {
        BilinearPlaneScaler scaler;
        ASSERT_TRUE(scaler.Prepare(size, size, out, out));
        std::vector<uint8_t> row(out), column(out);
        // Every row of the across ramp is the same, so out / 3 is just some row inside the
        // picture.
        scaler.ScaleRow(across.bytes.data(), size, out / 3, row.data());
        for (int i = 0; i < out; ++i) {
            const double want = std::clamp((i + 0.5) * size / out - 0.5, 0.0, size - 1.0);
            // A tolerance of 0.55 covers the output's rounding to a whole value plus the quantised
            // weights.
            EXPECT_NEAR(row[i], want, 0.55) << out << " across " << i;
        }
        for (int y = 0; y < out; ++y) {
            scaler.ScaleRow(down.bytes.data(), size, y, column.data());
            const double want = std::clamp((y + 0.5) * size / out - 0.5, 0.0, size - 1.0);
            // In the down ramp, the middle column's value gives the vertical source position of
            // row y.
            EXPECT_NEAR(column[out / 2], want, 0.55) << out << " down " << y;
        }
    }
}

TEST(BilinearPlaneScalerTest, LeavesWidthsReducedPastHalfToSwscale)
{
    if (!HasFastScaler())
        GTEST_SKIP() << "no AVX2 here: the converter uses swscale";
    BilinearPlaneScaler scaler;
    // 640 to 320 is exactly half and is taken. 640 to 256 reduces to 0.4 of the width and is
    // refused.
    EXPECT_TRUE(scaler.Prepare(640, 360, 320, 180));
    EXPECT_FALSE(scaler.Prepare(640, 360, 256, 180));
    EXPECT_TRUE(scaler.Prepare(640, 360, 320, 10)); // heights are any
    // A zero source width is refused.
    EXPECT_FALSE(scaler.Prepare(0, 360, 320, 180));
}

// Pictures much larger than the panel, or shrunk far in height, go through swscale on the CPU
// path; each must come out whole instead of stopping the program.
TEST(PictureConversionSizes, LargeAndFarShrunkPicturesConvert)
{
    struct Case
    {
        QSize source;
        QSize panel;
    };
    const Case cases[] = {
        {{7680, 4320}, {1600, 900}}, {{7680, 4320}, {320, 180}},  {{3840, 3840}, {400, 400}},
        {{1920, 1080}, {356, 200}},  {{1920, 1080}, {1920, 120}}, {{1280, 720}, {64, 36}},
    };
    for (const Case &c : cases) {
        ff::FramePtr f(av_frame_alloc());
        f->format = AV_PIX_FMT_YUV420P;
        f->width = c.source.width();
        f->height = c.source.height();
        f->sample_aspect_ratio = {0, 1};
        // av_frame_get_buffer may pad each row, so linesize can exceed the width. The fill below
        // therefore covers whole linesizes.
        ASSERT_GE(av_frame_get_buffer(f.get(), 0), 0);
        // Mid grey: Y 126, U and V at their middle.
        for (int plane = 0; plane < 3; ++plane) {
            // The chroma row count rounds up, so an odd height still has its last chroma row
            // filled.
            const int rows = plane ? (f->height + 1) / 2 : f->height;
            std::memset(f->data[plane], plane ? 128 : 126,
                        static_cast<size_t>(f->linesize[plane]) * rows);
        }
        VideoFilterChain chain;
        const QImage shown = chain.Convert(f.get(), c.panel);
        // The expected size comes from FitSize with square pixels (1:1), the same fitting the
        // chain applies.
        const QSize want = VideoFilterChain::FitSize(f->width, f->height, {1, 1}, c.panel);
        ASSERT_FALSE(want.isEmpty());
        ASSERT_EQ(shown.size(), want) << c.source.width() << "x" << c.source.height();
        // The two corners and the centre must all be grey, which shows the picture came out whole,
        // not cut short or left blank. Limited-range Y 126 maps to (126 - 16) * 255 / 219 ≈ 128.
        for (const QPoint p : {QPoint(0, 0), QPoint(want.width() / 2, want.height() / 2),
                               QPoint(want.width() - 1, want.height() - 1)})
            EXPECT_NEAR(qGreen(shown.pixel(p)), 128, 4)
                << c.source.width() << "x" << c.source.height() << " at " << p.x() << "," << p.y();
    }
}
