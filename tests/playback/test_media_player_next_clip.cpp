// The change to a clip opened ahead (PrepareNext): the real engine on generated clips, its
// clock following a time source the test moves by hand, so that the pause between the last
// picture of one clip and the first of the next is measured in the player's own time.
#include "playback/FfmpegPlayer.h"
#include "playback/FrameSink.h"
#include "test_media_player_support.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

using namespace rovana;
using namespace rovana::testing;

namespace {

constexpr PlayerTime kFrame = 40'000; // the clips' frame interval (25 fps)
constexpr PlayerTime kStep = 10'000;

// A picture as the test saw it arrive: the real (hand-moved) time and its clip time.
struct Arrival
{
    int64_t at = 0;
    PlayerTime pts = 0;
};

struct NextClipRig
{
    std::shared_ptr<std::atomic<int64_t>> now = std::make_shared<std::atomic<int64_t>>(1'000'000);
    FfmpegPlayer player;
    std::shared_ptr<FrameSink> front = std::make_shared<FrameSink>();
    std::shared_ptr<FrameSink> rear = std::make_shared<FrameSink>();
    QSignalSpy states{&player, &MediaPlayer::OnState};
    QSignalSpy opened{&player, &MediaPlayer::OnFileOpen};
    QSignalSpy moved{&player, &MediaPlayer::OnNextClip};
    QSignalSpy positions{&player, &MediaPlayer::OnPosition};
    QSignalSpy failed{&player, &MediaPlayer::OnOpenFailed};

    NextClipRig()
    {
        auto t = now;
        player.SetTimeSource([t] { return t->load(); });
    }

    // Opens the clip and waits for its first picture.
    bool open(const QString &clip)
    {
        const uint64_t before = front->PresentCount();
        const qsizetype opens = opened.count();
        if (!player.Open(clip, front, rear) || !waitForCount(opened, int(opens)))
            return false;
        return waitFor([&] { return front->PresentCount() > before; }, 5000);
    }

    template <typename Pred> bool waitFor(Pred pred, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!pred()) {
            if (t.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            QThread::usleep(500);
        }
        return true;
    }

    // Moves the real time on in small steps and records every new picture of a sink with the
    // time it arrived at. At each step the picture due by then (the one after the last seen,
    // one frame interval on) is waited for, so a picture the player shows in time is never
    // recorded late; one it does not show in time shows up at a later step.
    void play(int64_t span, std::vector<Arrival> &fronts, std::vector<Arrival> &rears)
    {
        for (int64_t done = 0; done < span; done += kStep) {
            now->fetch_add(kStep);
            const int64_t t = now->load();
            auto due = [&](const std::vector<Arrival> &seen) {
                return seen.empty() || t >= seen.back().at + kFrame;
            };
            auto fresh = [&](const FrameSink &sink, const std::vector<Arrival> &seen) {
                return !seen.empty() && sink.LatestPosition() != seen.back().pts;
            };
            const bool wait = due(fronts) || due(rears);
            waitFor([&] { return fresh(*front, fronts) && fresh(*rear, rears); }, wait ? 1500 : 15);
            for (auto [sink, seen] : {std::pair{front.get(), &fronts}, {rear.get(), &rears}})
                if (seen->empty() || fresh(*sink, *seen))
                    seen->push_back({t, sink->LatestPosition()});
        }
    }

    bool ended() const
    {
        for (const auto &s : states)
            if (s.at(0).value<PlayerState>() == psEnd)
                return true;
        return false;
    }
};

// The longest real time between two pictures in a row that is a change of clip (the clip
// time goes back), and how many such changes there were.
std::pair<int64_t, int> longestChange(const std::vector<Arrival> &seen)
{
    int64_t gap = 0;
    int changes = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        if (seen[i].pts < seen[i - 1].pts) {
            gap = std::max(gap, seen[i].at - seen[i - 1].at);
            ++changes;
        }
    }
    return {gap, changes};
}

} // namespace

TEST(NextClip, PlaysOnIntoThePreparedClipWithoutAPause)
{
    NextClipRig rig;
    // The first clip (3 s) has a 320x240 rear, the second (4 s) a 160x120 one.
    ASSERT_TRUE(rig.open(mediaClips().avi));
    ASSERT_TRUE(rig.player.PrepareNext(mediaClips().twoSizes));
    EXPECT_EQ(rig.player.PreparedNext(), mediaClips().twoSizes);
    // Nothing of the prepared clip shows before its turn, and a seek within the playing clip
    // keeps it.
    rig.player.Seek(2'600'000);
    ASSERT_TRUE(rig.waitFor([&] { return rig.front->LatestPosition() >= 2'560'000; }, 5000));
    EXPECT_EQ(rig.front->LatestPosition(), 2'600'000);

    std::vector<Arrival> fronts, rears;
    rig.play(1'000'000, fronts, rears);

    ASSERT_EQ(rig.moved.count(), 1);
    EXPECT_EQ(rig.moved.at(0).at(0).toString(), mediaClips().twoSizes);
    EXPECT_FALSE(rig.ended()) << "the first clip reported its end instead of handing over";
    EXPECT_TRUE(rig.failed.isEmpty());
    EXPECT_TRUE(rig.player.PreparedNext().isEmpty());
    // OnFileOpen of the second clip, with its own streams.
    ASSERT_EQ(rig.opened.count(), 2);
    EXPECT_NEAR(double(rig.player.Duration()), 4e6, 50e3);
    EXPECT_EQ(rig.player.FrameSize(Camera::Rear), QSize(160, 120));
    EXPECT_EQ(rig.rear->SourceSize(), QSize(160, 120));

    for (const auto &[name, seen] : {std::pair{"front", &fronts}, {"rear", &rears}}) {
        const auto [gap, changes] = longestChange(*seen);
        EXPECT_EQ(changes, 1) << name;
        EXPECT_LE(gap, kFrame * 3 / 2) << name << ": pause at the change of clip";
        EXPECT_GE(gap, kFrame) << name << ": the last picture was not shown for its interval";
        // Within each clip the pictures follow one another frame by frame.
        for (size_t i = 1; i < seen->size(); ++i)
            if ((*seen)[i].pts > (*seen)[i - 1].pts)
                EXPECT_LE((*seen)[i].at - (*seen)[i - 1].at, kFrame * 3 / 2) << name << " " << i;
    }
    // The second clip starts at its beginning and plays on from there on its own clock.
    const auto first = std::find_if(fronts.begin() + 1, fronts.end(),
                                    [](const Arrival &a) { return a.pts < 1'000'000; });
    ASSERT_NE(first, fronts.end());
    EXPECT_EQ(first->pts, 0);
    EXPECT_EQ(fronts.back().pts, (fronts.back().at - first->at) / kFrame * kFrame);
    // Positions reported after the change are the second clip's, from its start on.
    const qint64 lastPos = rig.positions.last().at(0).toLongLong();
    EXPECT_GE(lastPos, fronts.back().pts - 60'000);
    EXPECT_LE(lastPos, fronts.back().pts);
    EXPECT_EQ(rig.player.CurrentPosition(), fronts.back().pts);

    // The clip moved on to is an open clip like any other: it pauses and ends as usual.
    rig.player.Pause();
    ASSERT_TRUE(waitForState(rig.states, psPause));
    rig.player.Resume();
    rig.now->fetch_add(5'000'000);
    ASSERT_TRUE(waitForState(rig.states, psEnd));
    EXPECT_EQ(rig.positions.last().at(0).toLongLong(), rig.player.Duration());
}

TEST(NextClip, WithoutAUsablePreparedClipTheClipEndsOnItsOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notMedia = dir.filePath("20250101_120100_NF.avi");
    {
        QFile f(notMedia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    struct Case
    {
        const char *name;
        std::function<void(NextClipRig &)> act;
    };
    const Case cases[] = {
        {"dropped", [](NextClipRig &r) { r.player.DropNext(); }},
        {"not media", [&](NextClipRig &r) { ASSERT_TRUE(r.player.PrepareNext(notMedia)); }},
        {"open elsewhere",
         [](NextClipRig &r) {
             ASSERT_TRUE(r.open(mediaClips().aviFront));
             EXPECT_TRUE(r.player.PreparedNext().isEmpty());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NextClipRig rig;
        ASSERT_TRUE(rig.open(mediaClips().avi));
        ASSERT_TRUE(rig.player.PrepareNext(mediaClips().twoSizes));
        c.act(rig);
        // A prepared clip that cannot be read is forgotten once its open has failed.
        ASSERT_TRUE(rig.waitFor([&] { return rig.player.PreparedNext().isEmpty(); }, 5000));
        const qint64 opens = rig.opened.count();
        rig.now->fetch_add(5'000'000);
        ASSERT_TRUE(waitForState(rig.states, psEnd));
        EXPECT_TRUE(rig.moved.isEmpty());
        EXPECT_TRUE(rig.failed.isEmpty()) << "the playing clip is not the one that failed";
        EXPECT_EQ(rig.opened.count(), opens);
        EXPECT_EQ(rig.positions.last().at(0).toLongLong(), rig.player.Duration());
        EXPECT_TRUE(rig.player.IsOpen());
        EXPECT_GT(rig.front->LatestPosition(), rig.player.Duration() - 2 * kFrame);
    }
}
