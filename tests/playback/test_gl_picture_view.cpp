// The OpenGL picture view against the picture it was made from, and the choice between it and
// the CPU panel. The view needs a windowing platform: these tests run on X (Xvfb in
// scripts/test), where Mesa gives a software OpenGL.
#include "picture_fixture.h"
#include "playback/FrameSink.h"
#include "playback/VideoOutput.h"
#include "playback/VideoPanel.h"
#include <QOpenGLWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace rovana;
using namespace rovana::testing;

namespace {

// Before the test main makes the application: X rather than the offscreen default.
const bool kOnX = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}();

struct ViewCase
{
    const char *name;
    YuvCase picture;
    QSize panel;
    bool upsideDownRows;
};

void PrintTo(const ViewCase &c, std::ostream *os)
{
    *os << c.name;
}

class GlPictureViewDraws : public ::testing::TestWithParam<ViewCase>
{
};

TEST_P(GlPictureViewDraws, ThePictureTheSamplesWereMadeFrom)
{
    const ViewCase &c = GetParam();
    VideoPanel panel(nullptr, VideoOutput::Gl);
    ASSERT_EQ(panel.Output(), VideoOutput::Gl)
        << "no OpenGL context on platform " << qPrintable(QGuiApplication::platformName());
    panel.resize(c.panel);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto *view = panel.findChild<QOpenGLWidget *>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());

    const QImage original = Original(c.picture.source.width(), c.picture.source.height());
    ff::FramePtr yuv =
        ToYuv(c.upsideDownRows ? original.mirrored(false, true) : original, c.picture);
    ASSERT_TRUE(yuv);
    if (c.upsideDownRows) {
        // As vflip hands them over: the same samples read from the last row up.
        const int chromaRows = c.picture.format == AV_PIX_FMT_YUV420P ? 2 : 1;
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane ? (yuv->height + chromaRows - 1) / chromaRows : yuv->height;
            yuv->data[plane] += (rows - 1) * yuv->linesize[plane];
            yuv->linesize[plane] = -yuv->linesize[plane];
        }
    }
    ASSERT_TRUE(panel.Sink()->AcceptsPlanes(yuv->format));
    panel.Sink()->PresentPlanes(FrameSink::Planes(yuv.release(), ff::FrameFree()), 0);

    const QImage drawn = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), c.panel);
    const QRect picture = panel.PictureRect();
    ASSERT_FALSE(picture.isEmpty());
    const QImage expected =
        original.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A wrong matrix gives about 9, a wrong range about 6.5, rows upside down far more.
    EXPECT_LT(MeanDifference(drawn.copy(picture), expected), 2.5);
    // Outside the picture the panel stays black.
    for (const QPoint p : {QPoint(0, 0), QPoint(c.panel.width() - 1, c.panel.height() - 1)})
        if (!picture.contains(p))
            EXPECT_EQ(drawn.pixel(p), qRgb(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, GlPictureViewDraws,
    ::testing::Values(
        ViewCase{"h264_601_scaled",
                 {"", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, AVCOL_SPC_BT470BG, {640, 360}, {}},
                 {320, 180},
                 false},
        ViewCase{"h264_709_bars",
                 {"", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709, {640, 360}, {}},
                 {400, 180},
                 false},
        ViewCase{"mjpeg_422_full_tall_panel",
                 {"", AV_PIX_FMT_YUVJ422P, AVCOL_RANGE_JPEG, AVCOL_SPC_BT470BG, {320, 240}, {}},
                 {320, 300},
                 false},
        ViewCase{"yuv444_709_full_odd_size",
                 {"", AV_PIX_FMT_YUV444P, AVCOL_RANGE_JPEG, AVCOL_SPC_BT709, {321, 181}, {}},
                 {321, 181},
                 false},
        ViewCase{"upside_down_rows",
                 {"", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, AVCOL_SPC_BT470BG, {320, 180}, {}},
                 {320, 180},
                 true}),
    [](const auto &info) { return std::string(info.param.name); });

// The automatic choice is made once the panel shows; Mesa's software renderer here keeps the
// CPU path and no OpenGL widget is made.
TEST(VideoOutputChoice, AutomaticPanelOnASoftwareRendererStaysOnTheCpu)
{
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("ROVANA_VIDEO_OUTPUT"));
    ASSERT_TRUE(ProbeGl().context);
    ASSERT_TRUE(IsSoftwareRenderer(ProbeGl().renderer)) << qPrintable(ProbeGl().renderer);
    VideoPanel panel;
    panel.resize(320, 180);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.Output(), VideoOutput::Cpu);
    EXPECT_EQ(panel.findChild<QOpenGLWidget *>(), nullptr);
    EXPECT_FALSE(panel.Sink()->AcceptsPlanes(AV_PIX_FMT_YUV420P));
}

TEST(VideoOutputChoice, OpenGlOnAGraphicsCardUnlessToldOtherwise)
{
    const GlCapability card{true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"};
    const GlCapability software{true, "llvmpipe (LLVM 15.0.6, 256 bits)"};
    const GlCapability none{false, ""};
    struct Case
    {
        VideoOutput requested;
        const char *environment;
        GlCapability gl;
        VideoOutput chosen;
    };
    const Case cases[] = {
        {VideoOutput::Auto, "", card, VideoOutput::Gl},
        {VideoOutput::Auto, "", software, VideoOutput::Cpu},
        {VideoOutput::Auto, "", {true, "SwiftShader Device"}, VideoOutput::Cpu},
        {VideoOutput::Auto, "", none, VideoOutput::Cpu},
        {VideoOutput::Auto, "gl", software, VideoOutput::Gl},
        {VideoOutput::Auto, " CPU ", card, VideoOutput::Cpu},
        {VideoOutput::Auto, "gl", none, VideoOutput::Cpu},
        {VideoOutput::Auto, "nonsense", card, VideoOutput::Gl},
        {VideoOutput::Gl, "cpu", software, VideoOutput::Gl},
        {VideoOutput::Cpu, "gl", card, VideoOutput::Cpu},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseVideoOutput(c.requested, c.environment, c.gl), c.chosen)
            << static_cast<int>(c.requested) << " '" << c.environment << "' "
            << c.gl.renderer.toStdString();
}

} // namespace
