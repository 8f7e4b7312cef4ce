// The real engine on generated clips: open, positions, end, pause, seek, step, stop.
#include "playback/FfmpegPlayer.h"
#include "playback/FrameSink.h"
#include "playback/VideoPanel.h"
#include "test_media_player_support.h"
#include <gtest/gtest.h>

using namespace rovana;
using namespace rovana::testing;

namespace {

// Bundles a shown VideoPanel and an FfmpegPlayer with spies on four of the player's signals.
// Members are built in declaration order, so the spies connect to a player that already exists.
// They are destroyed in reverse order, so the spies go before the player and the player before the
// panel.
struct Player
{
    VideoPanel panel;
    FfmpegPlayer player;
    // Each spy keeps the arguments of every emission. The tests read OnFileOpen's argument 0 as
    // the duration in microseconds and arguments 1 and 2 as the picture's width and height.
    QSignalSpy opened{&player, &MediaPlayer::OnFileOpen};
    QSignalSpy positions{&player, &MediaPlayer::OnPosition};
    QSignalSpy states{&player, &MediaPlayer::OnState};
    QSignalSpy failed{&player, &MediaPlayer::OnOpenFailed};

    Player()
    {
        panel.resize(320, 240);
        panel.show();
    }
    // Reads argument 0 of the latest OnPosition report. The spy must hold at least one report, so
    // callers wait for one before calling this.
    qint64 lastPosition() const { return positions.last().at(0).toLongLong(); }
    // The first position reported after `from` entries.
    qint64 positionAt(int index) const { return positions.at(index).at(0).toLongLong(); }
};

// Seeks must land in (target - kFrame, target], and frame steps are expected at whole multiples of
// it from the starting picture.
constexpr qint64 kFrame = 40'000; // 25 fps clips

} // namespace

// Checks, per clip, how many streams are reported and which indexes are video. Going by the flags,
// the AVI holds video, sound and video; the front-only AVI holds video and sound; the MP4 holds
// sound and then video.
TEST(MediaPlayerEngine, FileOpenReportsDurationAndStreams)
{
    struct Case
    {
        QString file;
        // Entry i tells whether stream i is video; the vector's size is the expected StreamCount.
        std::vector<bool> video;
    };
    const MediaClips &clips = mediaClips();
    for (const Case &c : {Case{clips.avi, {true, false, true}}, Case{clips.aviFront, {true, false}},
                          Case{clips.mp4, {false, true}}}) {
        SCOPED_TRACE(c.file.toStdString());
        Player p;
        EXPECT_EQ(p.player.StreamCount(), 0);
        // QSignalSpy::wait only sees emissions made after it starts. The wait below therefore
        // requires the file-open report to arrive after Open has already returned.
        ASSERT_TRUE(p.player.Open(c.file, p.panel.Sink(), nullptr));
        EXPECT_EQ(p.player.Sink(Camera::Front), p.panel.Sink());
        ASSERT_TRUE(p.opened.wait(5000));
        const qint64 duration = p.opened.at(0).at(0).toLongLong();
        // The clips last 3 s; a 50 ms margin covers container rounding.
        EXPECT_NEAR(duration, 3'000'000, 50'000);
        EXPECT_EQ(p.opened.at(0).at(1).toInt(), 320);
        EXPECT_EQ(p.opened.at(0).at(2).toInt(), 240);
        EXPECT_EQ(p.player.Duration(), duration);
        ASSERT_EQ(p.player.StreamCount(), static_cast<int>(c.video.size()));
        for (size_t i = 0; i < c.video.size(); ++i)
            EXPECT_EQ(p.player.IsVideoStream(static_cast<int>(i)), c.video[i]) << i;
        // Indexes -1 and StreamCount are both out of range and must answer false, not fail.
        EXPECT_FALSE(p.player.IsVideoStream(-1));
        EXPECT_FALSE(p.player.IsVideoStream(static_cast<int>(c.video.size())));
        EXPECT_TRUE(waitForState(p.states, psPlay));
        p.player.Stop(true);
    }
}

// A failed Open after a successful one leaves no clip open and drops the sink it was given, unlike
// Stop, which keeps the sink (see StopWithWaitEndsEveryThread).
TEST(MediaPlayerEngine, OpenOfMissingFileFailsAndForgetsTheSinks)
{
    Player p;
    ASSERT_TRUE(p.player.Open(mediaClips().avi, p.panel.Sink(), nullptr));
    EXPECT_FALSE(p.player.Open("/nonexistent/clip.avi", p.panel.Sink(), nullptr));
    EXPECT_EQ(p.player.Sink(Camera::Front), nullptr);
    EXPECT_FALSE(p.player.IsOpen());
}

// Positions rise by more than 30 ms per report and end exactly at the duration, then psEnd;
// at double speed the clip takes about half its duration, with and without a sound device.
TEST(MediaPlayerEngine, PlaysToExactlyTheDurationThenEnds)
{
    struct Case
    {
        QString file;
        double speed;
        const char *audioDriver;
    };
    const MediaClips &clips = mediaClips();
    for (const Case &c : {Case{clips.avi, 1.0, "dummy"}, Case{clips.mp4, 2.0, "dummy"},
                          Case{clips.aviFront, 2.0, "no-such-driver"}}) {
        SCOPED_TRACE(c.file.toStdString() + " x" + std::to_string(c.speed) + " " + c.audioDriver);
        // The driver is set in the environment before the player is built and opened. The last
        // case names a driver that does not exist, and the clip must still play to its end.
        qputenv("SDL_AUDIODRIVER", c.audioDriver);
        Player p;
        p.player.SetPlaybackSpeed(c.speed);
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(p.player.Open(c.file, p.panel.Sink(), nullptr));
        ASSERT_TRUE(waitForState(p.states, psEnd, 15000));
        const qint64 elapsed = timer.elapsed();
        const qint64 duration = p.opened.at(0).at(0).toLongLong();
        ASSERT_GE(p.positions.count(), 10);
        EXPECT_EQ(p.lastPosition(), duration);
        for (int i = 1; i < p.positions.count(); ++i) {
            const qint64 step = p.positionAt(i) - p.positionAt(i - 1);
            EXPECT_GT(step, 30'000) << "report " << i;
        }
        // The report before the last is below the duration, so the final report is the one that
        // lands on the duration itself.
        EXPECT_LT(p.positionAt(p.positions.count() - 2), duration);
        // Example: at speed 2 the expected time is 1500 ms, so the elapsed time must fall between
        // 1200 and 2750 ms.
        const double expectedMs = 3000.0 / c.speed;
        EXPECT_GT(elapsed, expectedMs * 0.8);
        EXPECT_LT(elapsed, expectedMs * 1.5 + 500);
        // The end state comes after the final position.
        EXPECT_EQ(p.states.last().at(0).value<PlayerState>(), psEnd);
        // The panel still holds a picture after the end state.
        EXPECT_FALSE(p.panel.GrabPicture().isNull());
        p.player.Stop(true);
    }
    // The environment outlives this test, so the dummy driver is restored for the tests that
    // follow.
    qputenv("SDL_AUDIODRIVER", "dummy");
}

TEST(MediaPlayerEngine, PauseHoldsThePositionAndResumeGoesOn)
{
    Player p;
    ASSERT_TRUE(p.player.Open(mediaClips().avi, p.panel.Sink(), nullptr));
    // Here and below, the count passed is the number of reports already seen, and the wait is for
    // a report beyond it.
    ASSERT_TRUE(waitForCount(p.positions, 5));
    p.player.Pause();
    EXPECT_TRUE(p.player.IsPaused());
    ASSERT_TRUE(waitForState(p.states, psPause));
    p.player.Pause(); // already paused: nothing
    const qint64 held = p.player.CurrentPosition();
    const int reports = p.positions.count();
    // Nothing is reported for 400 ms while paused, and the current position stays where it was.
    EXPECT_FALSE(p.positions.wait(400));
    EXPECT_EQ(p.positions.count(), reports);
    EXPECT_EQ(p.player.CurrentPosition(), held);

    p.player.TogglePause();
    ASSERT_TRUE(waitForState(p.states, psResume));
    ASSERT_TRUE(waitForCount(p.positions, reports));
    EXPECT_GT(p.lastPosition(), held);
    // Two pause events and one resume in all: the second Pause did nothing.
    int pauses = 0;
    // Only psPause entries are counted, so the second Pause call must not have emitted a state.
    for (const auto &s : p.states)
        pauses += s.at(0).value<PlayerState>() == psPause ? 1 : 0;
    EXPECT_EQ(pauses, 1);
    p.player.Stop(true);
}

// A seek shows the picture at the position, not the key frame before it: the MP4 has a key
// frame only every second, so landing within one frame proves the decode-and-drop.
TEST(MediaPlayerEngine, SeekLandsWithinOneFrame)
{
    for (const QString &file : {mediaClips().mp4, mediaClips().avi}) {
        SCOPED_TRACE(file.toStdString());
        Player p;
        ASSERT_TRUE(p.player.Open(file, p.panel.Sink(), nullptr));
        // Pausing before the file-open report arrives still opens the clip and reports one
        // position, which the wait on count 0 below expects.
        p.player.Pause();
        ASSERT_TRUE(p.opened.wait(5000));
        ASSERT_TRUE(waitForCount(p.positions, 0));
        // Targets in microseconds, visited forwards, backwards and to 0. For example, 1,520,000
        // must land in (1,480,000, 1,520,000].
        for (qint64 target : {1'520'000LL, 2'730'000LL, 610'000LL, 0LL, 1'000'000LL}) {
            SCOPED_TRACE(target);
            const int before = p.positions.count();
            p.player.Seek(target);
            ASSERT_TRUE(waitForCount(p.positions, before));
            const qint64 landed = p.lastPosition();
            EXPECT_LE(landed, target);
            EXPECT_GT(landed, target - kFrame);
            // The player's position, the sink's latest position and the last report must all
            // agree.
            EXPECT_EQ(p.player.CurrentPosition(), landed);
            EXPECT_EQ(p.panel.Sink()->LatestPosition(), landed);
        }
        // Seeking while playing goes on playing from there.
        p.player.Resume();
        const int before = p.positions.count();
        p.player.Seek(2'000'000);
        // Two more reports are awaited: the first comes from the seek at no less than 1,960,000,
        // and the later one is larger because playback goes on.
        ASSERT_TRUE(waitForCount(p.positions, before + 2));
        EXPECT_GE(p.positionAt(before), 2'000'000 - kFrame);
        EXPECT_GT(p.lastPosition(), p.positionAt(before));
        p.player.Stop(true);
    }
}

TEST(MediaPlayerEngine, StepFrameMovesOnePictureWhilePaused)
{
    Player p;
    ASSERT_TRUE(p.player.Open(mediaClips().mp4, p.panel.Sink(), nullptr));
    p.player.Pause();
    ASSERT_TRUE(p.opened.wait(5000));
    int before = p.positions.count();
    // From the landed start, the steps +1, +1, -1, -1, -1 give start+40,000, start+80,000,
    // start+40,000, start and start-40,000. The last backward step goes below the seek point.
    p.player.Seek(1'200'000);
    ASSERT_TRUE(waitForCount(p.positions, before));
    const qint64 start = p.lastPosition();
    struct Step
    {
        int direction;
        qint64 expected;
    };
    for (const Step &s : {Step{1, start + kFrame}, Step{1, start + 2 * kFrame},
                          Step{-1, start + kFrame}, Step{-1, start}, Step{-1, start - kFrame}}) {
        SCOPED_TRACE(s.expected);
        before = p.positions.count();
        const int states = p.states.count();
        p.player.StepFrame(s.direction);
        ASSERT_TRUE(waitForCount(p.positions, before));
        // 2 ms of tolerance for timestamp rounding in the container.
        EXPECT_NEAR(p.lastPosition(), s.expected, 2000);
        // Every step emits psStep and leaves the player paused.
        ASSERT_TRUE(waitForCount(p.states, states));
        EXPECT_EQ(p.states.last().at(0).value<PlayerState>(), psStep);
        EXPECT_TRUE(p.player.IsPaused());
    }
    p.player.Stop(true);
}

TEST(MediaPlayerEngine, StopWithWaitEndsEveryThread)
{
    // The count is taken before the player exists, so every thread it starts must be gone after
    // Stop(true).
    const int baseline = threadCount();
    Player p;
    ASSERT_TRUE(p.player.Open(mediaClips().avi, p.panel.Sink(), nullptr));
    ASSERT_TRUE(waitForCount(p.positions, 3));
    EXPECT_GT(threadCount(), baseline);
    p.player.Stop(true);
    // On failure the names of the remaining threads are printed.
    EXPECT_TRUE(waitThreadCount(baseline, 500)) << threadNames();
    EXPECT_FALSE(p.player.IsOpen());
    EXPECT_EQ(p.player.Sink(Camera::Front), p.panel.Sink()); // kept after Stop
    ASSERT_TRUE(waitForState(p.states, psStop));
    // Nothing of the stopped clip arrives afterwards; operations on a stopped player do nothing.
    const int reports = p.positions.count();
    // On a stopped player, Seek and TogglePause must bring no position report within 300 ms.
    p.player.Seek(1'000'000);
    p.player.TogglePause();
    EXPECT_FALSE(p.positions.wait(300));
    EXPECT_EQ(p.positions.count(), reports);
}

// Twenty opens in a row (next/previous clicks) leave one clip playing and no thread behind.
TEST(MediaPlayerEngine, RapidReopensLeaveOneClipPlaying)
{
    const int baseline = threadCount();
    Player p;
    const MediaClips &clips = mediaClips();
    for (int i = 0; i < 20; ++i) {
        // Waiting and non-waiting stops alternate: even i waits.
        p.player.Stop(i % 2 == 0);
        // i % 3 == 0 picks the MP4. The last pass, i = 19, opens the AVI, which is why three
        // streams are expected below.
        ASSERT_TRUE(p.player.Open(i % 3 == 0 ? clips.mp4 : clips.avi, p.panel.Sink(), nullptr));
        // Events are processed at i = 0, 5, 10 and 15, so some reports of earlier opens are
        // delivered during the loop and the rest after it.
        if (i % 5 == 0)
            QCoreApplication::processEvents();
    }
    // Earlier open reports are cleared, so the wait needs a new one.
    p.opened.clear();
    ASSERT_TRUE(p.opened.wait(5000));
    EXPECT_EQ(p.player.StreamCount(), 3); // the last open was the AVI clip
    const int reports = p.positions.count();
    ASSERT_TRUE(waitForCount(p.positions, reports + 3));
    EXPECT_FALSE(p.opened.wait(300)); // no late file-open event of an earlier clip
    p.player.Stop(true);
    EXPECT_TRUE(waitThreadCount(baseline, 500)) << threadNames();
}

TEST(MediaPlayerEngine, SelectVideoStreamShowsTheOtherPicture)
{
    Player p;
    ASSERT_TRUE(p.player.Open(mediaClips().avi, p.panel.Sink(), nullptr));
    p.player.Pause();
    ASSERT_TRUE(p.opened.wait(5000));
    ASSERT_TRUE(waitForCount(p.positions, 0));
    const QImage front = p.panel.GrabPicture();
    ASSERT_FALSE(front.isNull());
    const int before = p.positions.count();
    // Index 2 is the AVI's second video stream.
    p.player.SelectVideoStream(2);
    ASSERT_TRUE(waitForCount(p.positions, before));
    const QImage rear = p.panel.GrabPicture();
    ASSERT_EQ(rear.size(), front.size());
    EXPECT_NE(rear, front);        // testsrc and testsrc2 differ everywhere
    p.player.SelectVideoStream(1); // the sound stream: refused
    // Selecting the sound stream brings no new picture or position within 200 ms.
    EXPECT_FALSE(p.positions.wait(200));
    p.player.Stop(true);
}
