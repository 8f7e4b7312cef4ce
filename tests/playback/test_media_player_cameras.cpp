// Both cameras on one clock, the end of the clip after a seek into its last moment, and late
// pictures when decoding cannot keep up: the real engine on generated clips, its clock
// following a time source the tests move by hand where timing matters.
#include "playback/FfmpegPlayer.h"
#include "playback/FrameSink.h"
#include "playback/PictureTiming.h"
#include "test_media_player_support.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

using namespace rovana;
using namespace rovana::testing;

namespace {

constexpr PlayerTime kFrame = 40'000; // the clips' frame interval (25 fps)

// Real time that stands still until the test moves it.
struct ManualTime
{
    std::shared_ptr<std::atomic<int64_t>> now = std::make_shared<std::atomic<int64_t>>(1'000'000);
    PlayerClock::TimeSource source() const
    {
        auto t = now;
        return [t] { return t->load(); };
    }
    void advance(int64_t us) { now->fetch_add(us); }
};

// Processes events until neither sink has had a new picture for 300 ms (at most 5 s): with
// the time standing still, every chain has then shown what the clock has reached (a front
// picture waits up to twice 0.1 s for its rear picture).
void settle(const FrameSink &a, const FrameSink &b)
{
    QElapsedTimer total, quiet;
    total.start();
    quiet.start();
    uint64_t ca = a.PresentCount(), cb = b.PresentCount();
    while (total.elapsed() < 5000 && quiet.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
        if (a.PresentCount() != ca || b.PresentCount() != cb) {
            ca = a.PresentCount();
            cb = b.PresentCount();
            quiet.restart();
        }
    }
}

// Both pictures shown are the ones whose frame interval holds the clip time `clock`.
void expectPairAt(const FrameSink &front, const FrameSink &rear, PlayerTime clock, const char *when)
{
    const PlayerTime f = front.LatestPosition(), r = rear.LatestPosition();
    EXPECT_LE(std::llabs(f - r), kFrame) << when << ": front " << f << " rear " << r;
    for (PlayerTime shown : {f, r}) {
        EXPECT_LE(shown, clock) << when << ": front " << f << " rear " << r << " clock " << clock;
        EXPECT_GT(shown, clock - kFrame)
            << when << ": front " << f << " rear " << r << " clock " << clock;
    }
}

struct TwoSinkRig
{
    ManualTime time;
    FfmpegPlayer player;
    std::shared_ptr<FrameSink> front = std::make_shared<FrameSink>();
    std::shared_ptr<FrameSink> rear = std::make_shared<FrameSink>();
    QSignalSpy states{&player, &MediaPlayer::OnState};
    QSignalSpy opened{&player, &MediaPlayer::OnFileOpen};

    TwoSinkRig() { player.SetTimeSource(time.source()); }
    bool open(const QString &clip, std::shared_ptr<FrameSink> rearSink)
    {
        if (!player.Open(clip, front, std::move(rearSink)) || !waitForCount(opened, 0))
            return false;
        QElapsedTimer t;
        t.start();
        while (front->PresentCount() == 0 && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        settle(*front, *rear);
        return front->PresentCount() > 0;
    }
};

} // namespace

TEST(TwoCameras, BothPicturesFollowOneClockThroughEveryTransportAction)
{
    TwoSinkRig rig;
    ASSERT_TRUE(rig.open(mediaClips().twoSizes, rig.rear));
    EXPECT_TRUE(rig.player.HasRearPicture());
    EXPECT_EQ(rig.player.FrameSize(Camera::Front), QSize(320, 240));
    EXPECT_EQ(rig.player.FrameSize(Camera::Rear), QSize(160, 120));
    EXPECT_EQ(rig.rear->SourceSize(), QSize(160, 120)); // the rear stream, not the front
    PlayerTime clock = 0;
    expectPairAt(*rig.front, *rig.rear, clock, "open");

    rig.time.advance(500'000);
    clock += 500'000;
    settle(*rig.front, *rig.rear);
    expectPairAt(*rig.front, *rig.rear, clock, "play");

    rig.player.Pause();
    ASSERT_TRUE(waitForState(rig.states, psPause));
    rig.time.advance(1'000'000);
    settle(*rig.front, *rig.rear);
    expectPairAt(*rig.front, *rig.rear, clock, "pause");

    for (int i = 0; i < 2; ++i) {
        rig.states.clear();
        rig.player.StepFrame(1);
        ASSERT_TRUE(waitForState(rig.states, psStep));
        clock += kFrame;
        settle(*rig.front, *rig.rear);
        expectPairAt(*rig.front, *rig.rear, clock, "step forward");
    }

    rig.player.Seek(2'000'000);
    clock = 2'000'000;
    settle(*rig.front, *rig.rear);
    expectPairAt(*rig.front, *rig.rear, clock, "seek while paused");

    rig.states.clear();
    rig.player.StepFrame(-1);
    ASSERT_TRUE(waitForState(rig.states, psStep));
    clock -= kFrame;
    settle(*rig.front, *rig.rear);
    expectPairAt(*rig.front, *rig.rear, clock, "step back");

    rig.player.Seek(0);
    clock = 0;
    settle(*rig.front, *rig.rear);
    rig.player.Resume();
    ASSERT_TRUE(waitForState(rig.states, psResume));
    for (double speed : {0.1, 0.3, 0.7, 1.0, 1.3, 1.7, 2.0}) {
        rig.player.SetPlaybackSpeed(speed);
        rig.time.advance(200'000);
        clock += static_cast<PlayerTime>(200'000 * speed);
        settle(*rig.front, *rig.rear);
        expectPairAt(*rig.front, *rig.rear, clock, qPrintable(QString("speed %1").arg(speed)));
    }

    rig.states.clear();
    rig.time.advance(10'000'000);
    ASSERT_TRUE(waitForState(rig.states, psEnd));
    settle(*rig.front, *rig.rear);
    EXPECT_LE(std::llabs(rig.front->LatestPosition() - rig.rear->LatestPosition()), kFrame);
    EXPECT_GE(rig.front->LatestPosition(), rig.player.Duration() - 2 * kFrame);
}

TEST(TwoCameras, SinksShowHideAndSwapWhileOpen)
{
    TwoSinkRig rig;
    ASSERT_TRUE(rig.open(mediaClips().twoSizes, nullptr));
    EXPECT_TRUE(rig.player.HasRearPicture()); // the clip has one, even while it is not shown
    EXPECT_EQ(rig.rear->PresentCount(), 0u);
    rig.player.Pause();
    ASSERT_TRUE(waitForState(rig.states, psPause));
    rig.time.advance(300'000); // paused: the clock stands
    rig.player.Seek(1'000'000);
    settle(*rig.front, *rig.rear);

    // Shown: the rear picks up where the front stands.
    rig.player.SetSinks(rig.front, rig.rear);
    settle(*rig.front, *rig.rear);
    expectPairAt(*rig.front, *rig.rear, 1'000'000, "rear shown");
    EXPECT_EQ(rig.rear->SourceSize(), QSize(160, 120));

    // Swapped: each sink now holds the other camera's picture; filters stay with the camera.
    rig.player.setVideoFilterText(Camera::Rear, "crop=80:60:0:0");
    rig.player.SetSinks(rig.rear, rig.front);
    settle(*rig.front, *rig.rear);
    EXPECT_EQ(rig.rear->SourceSize(), QSize(320, 240));
    EXPECT_EQ(rig.front->SourceSize(), QSize(80, 60));
    EXPECT_EQ(rig.player.Sink(Camera::Front), rig.rear);

    // Hidden again: only the front sink moves on.
    rig.player.setVideoFilterText(Camera::Rear, "");
    rig.player.SetSinks(rig.front, nullptr);
    settle(*rig.front, *rig.rear);
    const uint64_t rearBefore = rig.rear->PresentCount();
    rig.player.Resume();
    rig.time.advance(400'000);
    settle(*rig.front, *rig.rear);
    EXPECT_EQ(rig.rear->PresentCount(), rearBefore);
    EXPECT_GE(rig.front->LatestPosition(), 1'400'000 - kFrame);
}

TEST(TwoCameras, ClipWithoutRearPictureHasNone)
{
    for (const QString &clip : {mediaClips().aviFront, mediaClips().mp4}) {
        TwoSinkRig rig;
        ASSERT_TRUE(rig.open(clip, rig.rear)) << qPrintable(clip);
        EXPECT_FALSE(rig.player.HasRearPicture()) << qPrintable(clip);
        EXPECT_TRUE(rig.player.FrameSize(Camera::Rear).isEmpty()) << qPrintable(clip);
        rig.time.advance(300'000);
        settle(*rig.front, *rig.rear);
        EXPECT_EQ(rig.rear->PresentCount(), 0u) << qPrintable(clip);
    }
}

// A seek into the clip's last moment (the seek bar's right end, Right near the end) lands
// past the last picture's start: the end of the clip must still run.
TEST(SeekIntoLastMoment, RunsTheEndOfTheClip)
{
    for (PlayerTime before : {PlayerTime(0), PlayerTime(10'000), PlayerTime(35'000)}) {
        FfmpegPlayer player;
        auto front = std::make_shared<FrameSink>(), rear = std::make_shared<FrameSink>();
        QSignalSpy states(&player, &MediaPlayer::OnState);
        QSignalSpy positions(&player, &MediaPlayer::OnPosition);
        ASSERT_TRUE(player.Open(mediaClips().avi, front, rear));
        ASSERT_TRUE(waitForState(states, psPlay));
        while (front->PresentCount() == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        player.Seek(player.Duration() - before);
        ASSERT_TRUE(waitForState(states, psEnd, 5000)) << "seek to duration - " << before;
        QCoreApplication::processEvents();
        EXPECT_EQ(positions.last().at(0).toLongLong(), player.Duration());
        EXPECT_GE(front->LatestPosition(), player.Duration() - 2 * kFrame);
        EXPECT_LE(std::llabs(front->LatestPosition() - rear->LatestPosition()), kFrame);
    }
}

TEST(LatePictures, FateByLatenessAndHold)
{
    struct Case
    {
        PlayerTime pts, now;
        int64_t held;
        bool running;
        bool show, skip;
    };
    const Case cases[] = {
        {1'000'000, 1'000'000, 0, true, true, false},         // due now
        {1'000'000, 1'039'000, 0, true, true, false},         // still within its interval
        {1'000'000, 1'040'000, 10'000, true, false, false},   // the next one is due: dropped
        {1'000'000, 1'040'000, -1, true, true, false},        // nothing shown since the seek
        {1'000'000, 1'200'000, 300'000, true, true, false},   // held too long: shown anyway
        {1'000'000, 2'000'000, 10'000, true, false, true},    // far behind: on to a key frame
        {1'000'000, 2'500'000, 300'000, true, true, true},    // far behind, held long
        {1'000'000, 1'200'000, 900'000, false, false, false}, // paused: the due one is shown
    };
    for (const Case &c : cases) {
        const PictureFate f = LatePictureFate(c.pts, c.now, kFrame, c.held, c.running);
        EXPECT_EQ(f.show, c.show) << c.now << " " << c.held;
        EXPECT_EQ(f.skipToKey, c.skip) << c.now << " " << c.held;
    }
    // The rear follows the front picture shown, not the clock: only a picture pairing with
    // it is shown, however long the rear picture on screen has stood.
    struct RearCase
    {
        PlayerTime pts, front;
        bool show, skip;
    };
    const RearCase rearCases[] = {
        {1'000'000, 1'000'000, true, false},  // the same instant
        {1'000'000, 1'039'000, true, false},  // within its interval
        {1'000'000, 1'040'000, false, false}, // older than the front shown: dropped
        {1'000'000, 2'000'000, false, true},  // far behind the front: on to a key frame
    };
    for (const RearCase &c : rearCases) {
        const PictureFate f = FollowerPictureFate(c.pts, c.front, kFrame);
        EXPECT_EQ(f.show, c.show) << c.front;
        EXPECT_EQ(f.skipToKey, c.skip) << c.front;
    }
}

// Decoding slower than the clock: every reading of the time source moves it on by 12 ms, so
// each picture costs more clip time than it lasts, however fast the machine. Pictures are
// dropped, but the one on screen is replaced at least every 0.25 s of that time plus the
// picture's own work. The hold is
// measured on the same time source (a change of picture is seen at the next reading), so a
// busy machine does not stretch it.
TEST(LatePictures, NoPictureHeldLongWhileTheClockRuns)
{
    struct Watch
    {
        std::mutex m;
        int64_t now = 1'000'000;
        uint64_t seen = 0;
        int64_t lastChange = -1;
        int64_t longestHold = 0;
        std::shared_ptr<FrameSink> sink = std::make_shared<FrameSink>();
    };
    auto watch = std::make_shared<Watch>();
    FfmpegPlayer player;
    player.SetTimeSource([watch] {
        std::lock_guard lock(watch->m);
        watch->now += 12'000;
        const uint64_t count = watch->sink->PresentCount();
        if (count != watch->seen) {
            if (watch->lastChange >= 0)
                watch->longestHold = std::max(watch->longestHold, watch->now - watch->lastChange);
            watch->lastChange = watch->now;
            watch->seen = count;
        }
        return watch->now;
    });
    QSignalSpy states(&player, &MediaPlayer::OnState);
    ASSERT_TRUE(player.Open(mediaClips().silent, watch->sink, nullptr));
    ASSERT_TRUE(waitForState(states, psEnd, 30000));
    std::lock_guard lock(watch->m);
    // Mostly 0.30-0.36 s here; on a machine loaded far beyond its cores the hand-over of a
    // decided picture to the sink can lag while the chain reads on, so the bound leaves room.
    EXPECT_LT(watch->longestHold, 1'000'000);
    EXPECT_LT(watch->seen, 150u); // 6 s at 25 fps is 150 pictures: late ones were dropped
    EXPECT_GT(watch->seen, 6u);   // and still several every few seconds
}

// Scanning at 16x where decoding cannot keep up (the time jumps ahead by a fifth of a second
// of clip time and more at once): only key frames are decoded, so the pictures and positions
// stay within a key interval of the clock and keep coming; back at 1x every picture again.
TEST(FastScan, KeyFramesOnlyKeepPaceWithTheClockUntilTheSpeedDrops)
{
    constexpr PlayerTime kKeyInterval = 1'000'000;
    constexpr PlayerTime kStep = 400'000; // clip time per step at 16x
    TwoSinkRig rig;
    ASSERT_TRUE(rig.open(mediaClips().keyEverySecond, rig.rear));
    QSignalSpy positions(&rig.player, &MediaPlayer::OnPosition);
    rig.player.SetPlaybackSpeed(16.0);
    PlayerTime clock = 0;
    const uint64_t before = rig.front->PresentCount();
    while (clock + kStep < 9'000'000) {
        rig.time.advance(kStep / 16);
        clock += kStep;
        settle(*rig.front, *rig.rear);
        const PlayerTime shown = rig.front->LatestPosition();
        EXPECT_LE(shown, clock);
        EXPECT_GT(shown, clock - kKeyInterval - kStep) << "clock " << clock;
        ASSERT_FALSE(positions.isEmpty());
        EXPECT_GT(positions.last().at(0).toLongLong(), clock - kKeyInterval - kStep);
        if (clock > kKeyInterval + kStep) {
            EXPECT_EQ(shown % kKeyInterval, 0) << "not a key frame: " << shown;
            EXPECT_EQ(rig.rear->LatestPosition(), shown);
        }
    }
    // A picture for every key frame passed but the first few.
    EXPECT_GE(rig.front->PresentCount() - before, static_cast<uint64_t>(clock / kKeyInterval) - 2);

    // Decoding restarts at the clock's time: wait for its first picture.
    const uint64_t scanned = rig.front->PresentCount();
    rig.player.SetPlaybackSpeed(1.0);
    QElapsedTimer restart;
    restart.start();
    while (rig.front->PresentCount() == scanned && restart.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    settle(*rig.front, *rig.rear);
    PlayerTime shown = rig.front->LatestPosition();
    EXPECT_GT(shown, clock - kKeyInterval - kStep);
    for (int i = 0; i < 3; ++i) {
        rig.time.advance(kFrame);
        settle(*rig.front, *rig.rear);
        EXPECT_EQ(rig.front->LatestPosition(), shown + kFrame) << "every picture at 1x";
        shown = rig.front->LatestPosition();
        expectPairAt(*rig.front, *rig.rear, shown, "back at 1x");
    }
}
