// Picture settings of the real engine: filter text, vertical flip, filter commands, and the
// panel converting at its own size.
#include "playback/FfmpegPlayer.h"
#include "playback/FrameSink.h"
#include "playback/VideoPanel.h"
#include "test_media_player_support.h"
#include <gtest/gtest.h>

using namespace rovana;
using namespace rovana::testing;

namespace {

// Mean absolute difference of the colour channels, over all pixels, 0 to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// The first picture of the clip as shown with the given settings (player paused at once).
// With `planes` the panel stands for one that draws YUV planes itself (as the OpenGL view
// does) and receives the decoded picture there.
QImage firstPicture(const QString &filter, bool flip, QSize panelSize = {320, 240},
                    FrameSink::Planes *planes = nullptr)
{
    VideoPanel panel(nullptr, VideoOutput::Cpu);
    panel.resize(panelSize);
    panel.show();
    if (planes)
        panel.Sink()->SetDrawsPlanes(true);
    FfmpegPlayer player;
    player.setVideoFilterText(Camera::Front, filter);
    player.setFlipVertical(Camera::Front, flip);
    QSignalSpy positions(&player, &MediaPlayer::OnPosition);
    EXPECT_TRUE(player.Open(mediaClips().aviFront, panel.Sink(), nullptr));
    player.Pause();
    EXPECT_TRUE(positions.wait(5000));
    QImage img = panel.GrabPicture();
    if (planes)
        *planes = panel.Sink()->LatestPlanes();
    player.Stop(true);
    return img;
}

} // namespace

TEST(MediaPlayerPicture, FiltersMirrorAndFlipThePicture)
{
    const QImage plain = firstPicture("", false);
    ASSERT_EQ(plain.size(), QSize(320, 240));
    struct Case
    {
        QString filter;
        bool flip;
        bool mirrored;
        bool flipped;
    };
    for (const Case &c :
         {Case{"hflip", false, true, false}, Case{"", true, false, true},
          Case{"hflip", true, true, true}, Case{"not_a_filter", false, false, false}}) {
        SCOPED_TRACE(c.filter.toStdString() + (c.flip ? " flip" : ""));
        const QImage shown = firstPicture(c.filter, c.flip);
        const QImage expected = plain.mirrored(c.mirrored, c.flipped);
        EXPECT_LT(meanDifference(shown, expected), 3.0);
        if (c.mirrored || c.flipped)
            EXPECT_GT(meanDifference(shown, plain), 20.0); // the picture is not symmetric
    }
}

// A panel that draws planes gets the decoded (and filtered) picture unconverted; grabbing it
// converts it then, to the same picture the CPU panel shows.
TEST(MediaPlayerPicture, APanelDrawingPlanesGetsThePictureUnconverted)
{
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "plain");
        const QImage converted = firstPicture("", flip);
        FrameSink::Planes planes;
        const QImage grabbed = firstPicture("", flip, {320, 240}, &planes);
        ASSERT_TRUE(planes);
        EXPECT_EQ(QSize(planes->width, planes->height), QSize(320, 240));
        EXPECT_EQ(planes->linesize[0] < 0, flip); // vflip's rows, as the filter gave them
        ASSERT_EQ(grabbed.size(), QSize(320, 240));
        EXPECT_LT(meanDifference(grabbed, converted), 1.0);
    }
}

// A command reaches the running hue filter and shows on the paused picture at once; a
// command for a filter the chain does not have is refused.
TEST(MediaPlayerPicture, FilterCommandActsOnTheRunningChain)
{
    VideoPanel panel;
    panel.resize(320, 240);
    panel.show();
    FfmpegPlayer player;
    EXPECT_FALSE(player.SendFilterCommand(Camera::Front, "hue", "s", "0")); // nothing open
    player.setVideoFilterText(Camera::Front, "hue");
    QSignalSpy positions(&player, &MediaPlayer::OnPosition);
    ASSERT_TRUE(player.Open(mediaClips().aviFront, panel.Sink(), nullptr));
    player.Pause();
    ASSERT_TRUE(positions.wait(5000));
    auto colourful = [](const QImage &img) {
        int coloured = 0;
        for (int y = 0; y < img.height(); y += 4)
            for (int x = 0; x < img.width(); x += 4) {
                const QRgb p = img.pixel(x, y);
                coloured += std::max({std::abs(qRed(p) - qGreen(p)), std::abs(qGreen(p) - qBlue(p)),
                                      std::abs(qRed(p) - qBlue(p))}) > 12;
            }
        return coloured;
    };
    ASSERT_GT(colourful(panel.GrabPicture()), 500);
    EXPECT_FALSE(player.SendFilterCommand(Camera::Front, "crop", "w", "10"));
    const uint64_t shown = panel.Sink()->PresentCount();
    ASSERT_TRUE(player.SendFilterCommand(Camera::Front, "hue", "s", "0"));
    QElapsedTimer t;
    t.start();
    while (panel.Sink()->PresentCount() == shown && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(colourful(panel.GrabPicture()), 0);
    player.Stop(true);
}

// Pictures are converted straight to the panel's size, keeping the aspect (black bars).
TEST(MediaPlayerPicture, PictureFollowsThePanelSize)
{
    struct Case
    {
        QSize panel;
        QSize picture;
    };
    for (const Case &c : {Case{{640, 480}, {640, 480}}, Case{{800, 300}, {400, 300}},
                          Case{{200, 400}, {200, 150}}}) {
        SCOPED_TRACE(c.panel.width());
        const QImage img = firstPicture("", false, c.panel);
        EXPECT_EQ(img.size(), c.picture);
    }
    // A resize while paused converts the shown picture again at the new size.
    VideoPanel panel;
    panel.resize(320, 240);
    panel.show();
    FfmpegPlayer player;
    QSignalSpy positions(&player, &MediaPlayer::OnPosition);
    ASSERT_TRUE(player.Open(mediaClips().aviFront, panel.Sink(), nullptr));
    player.Pause();
    ASSERT_TRUE(positions.wait(5000));
    panel.resize(640, 480);
    player.RepositionVideo();
    QElapsedTimer t;
    t.start();
    while (panel.GrabPicture().width() != 640 && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(panel.GrabPicture().size(), QSize(640, 480));
    EXPECT_EQ(panel.PictureRect(), QRect(0, 0, 640, 480));
    player.Stop(true);
}
