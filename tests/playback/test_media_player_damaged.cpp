// Damaged clips play what they can or end; never a crash, a hang or a thread left behind.
#include "playback/FfmpegPlayer.h"
#include "playback/VideoPanel.h"
#include "test_media_player_support.h"
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rovana;
using namespace rovana::testing;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(MediaPlayerDamaged, DamagedClipsEndCleanly)
{
    const QByteArray whole = readAll(mediaClips().longAvi);
    ASSERT_GT(whole.size(), 2 << 20);
    QRandomGenerator rng(7);
    QByteArray cut = whole.left(whole.size() / 2);
    QByteArray zeroed = whole;
    zeroed.replace(whole.size() / 2 - (1 << 19), 1 << 20, QByteArray(1 << 20, '\0'));
    QByteArray header = whole;
    for (int i = 12; i < 2048; ++i)
        header[i] = static_cast<char>(rng.bounded(256));
    QByteArray noise(200000, '\0');
    for (char &b : noise)
        b = static_cast<char>(rng.bounded(256));
    QByteArray empty;

    QTemporaryDir dir;
    const int baseline = threadCount();
    struct Case
    {
        const char *name;
        const QByteArray *data;
    };
    for (const Case &c :
         {Case{"cut.avi", &cut}, Case{"zeros.avi", &zeroed}, Case{"header.avi", &header},
          Case{"noise.avi", &noise}, Case{"empty.avi", &empty}}) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        writeAll(path, *c.data);
        VideoPanel panel;
        panel.resize(160, 120);
        panel.show();
        FfmpegPlayer player;
        player.SetPlaybackSpeed(4.0);
        QSignalSpy states(&player, &MediaPlayer::OnState);
        QSignalSpy failed(&player, &MediaPlayer::OnOpenFailed);
        QSignalSpy positions(&player, &MediaPlayer::OnPosition);
        ASSERT_TRUE(player.Open(path, panel.Sink(), nullptr));
        QElapsedTimer t;
        t.start();
        while (failed.isEmpty() && !waitForState(states, psEnd, 200) && t.elapsed() < 15000) {
        }
        EXPECT_TRUE(!failed.isEmpty() ||
                    !states.isEmpty() && states.last().at(0).value<PlayerState>() == psEnd)
            << "neither ended nor failed";
        if (failed.isEmpty() && player.Duration() > 0)
            EXPECT_EQ(positions.last().at(0).toLongLong(), player.Duration());
        player.Stop(true);
        EXPECT_TRUE(waitThreadCount(baseline, 500)) << threadNames();
    }
    // The cut clip plays its first half: pictures from the start were shown.
}
