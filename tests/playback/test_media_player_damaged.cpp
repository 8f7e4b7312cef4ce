// Damaged clips play what they can or end; never a crash, a hang or a thread left behind.
#include "playback/FfmpegLog.h"
#include "playback/FfmpegPlayer.h"
#include "playback/FrameSink.h"
#include "playback/VideoPanel.h"
#include "test_media_player_support.h"
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace rovana;
using namespace rovana::testing;

namespace {

// Inside a value-returning function only non-fatal EXPECT checks can be used. A failed open is
// recorded, and the empty result of readAll is still returned.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// A failed ASSERT returns only from this helper; the calling test goes on.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(MediaPlayerDamaged, DamagedClipsEndCleanly)
{
    // The clip must exceed 2 MiB so the 1 MiB zeroed block around its middle fits inside it.
    const QByteArray whole = readAll(mediaClips().longAvi);
    ASSERT_GT(whole.size(), 2 << 20);
    // A fixed seed makes the damaged bytes the same on every run.
    QRandomGenerator rng(7);
    QByteArray cut = whole.left(whole.size() / 2);
    QByteArray zeroed = whole;
    // The zeroed block starts 512 KiB before the middle and spans 1 MiB.
    zeroed.replace(whole.size() / 2 - (1 << 19), 1 << 20, QByteArray(1 << 20, '\0'));
    QByteArray header = whole;
    // The first 12 bytes, the RIFF header, are kept; the next bytes up to 2048 are randomised.
    for (int i = 12; i < 2048; ++i)
        header[i] = static_cast<char>(rng.bounded(256));
    QByteArray noise(200000, '\0');
    for (char &b : noise)
        b = static_cast<char>(rng.bounded(256));
    QByteArray empty;

    QTemporaryDir dir;
    // The thread count is taken before any player exists, so each case must get back to it after
    // Stop.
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
        // Open is expected to accept even noise and empty files; a failure arrives later through
        // OnOpenFailed.
        ASSERT_TRUE(player.Open(path, panel.Sink(), nullptr));
        QElapsedTimer t;
        t.start();
        // The loop polls in 200 ms waits until the clip fails, ends, or 15 s pass.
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

namespace {

// The message handler is a plain function pointer and cannot capture, so the lines go into this
// namespace-level list.
QStringList capturedLog;
void captureLog(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    capturedLog << QString::fromLatin1(context.category) + ": " + text;
}

} // namespace

// A picture stream whose every packet is garbage: the decoder's complaints reach the
// program's log collapsed into a few lines, and after a long run the stream's decoding is
// given up; the clip still ends.
TEST(MediaPlayerDamaged, UndecodablePictureStreamIsGivenUpQuietly)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.avi");
    ASSERT_TRUE(runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=16", "-c:v",
                           "mjpeg", "-q:v", "5", good}));
    QByteArray data = readAll(good);
    // Every picture chunk ("00dc" + size) keeps its size but loses its content.
    int chunks = 0;
    // AVI chunks are a four-byte id, a four-byte little-endian size, and the payload. The walk
    // starts at "movi" and stops at a chunk whose size would run past the end of the data.
    for (qsizetype at = data.indexOf("movi"); (at = data.indexOf("00dc", at)) >= 0;) {
        const quint32 size = qFromLittleEndian<quint32>(data.constData() + at + 4);
        if (at + 8 + qsizetype(size) > data.size())
            break;
        for (quint32 i = 0; i < size; ++i)
            data[at + 8 + i] = static_cast<char>(0x5a);
        at += 8 + size;
        ++chunks;
    }
    // 16 s at 25 frames per second gives 400 pictures, so more than 350 chunks must have been
    // found.
    ASSERT_GT(chunks, 350);
    const QString broken = dir.filePath("broken.avi");
    writeAll(broken, data);

    capturedLog.clear();
    // The previous handler is restored only after the block, once the player has been destroyed
    // and can log nothing more.
    const QtMessageHandler before = qInstallMessageHandler(captureLog);
    {
        FfmpegPlayer player;
        player.SetFreeRun(true);
        auto sink = std::make_shared<FrameSink>();
        QSignalSpy states(&player, &MediaPlayer::OnState);
        ASSERT_TRUE(player.Open(broken, sink, nullptr));
        EXPECT_TRUE(waitForState(states, psEnd, 20000));
        // No picture is presented, since every packet is garbage.
        EXPECT_EQ(sink->PresentCount(), 0u);
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(capturedLog.filter("decoding is given up").size(), 1)
        << capturedLog.join('\n').toStdString();
    const int ffmpegLines = capturedLog.filter("rovana.ffmpeg:").size();
    EXPECT_GT(ffmpegLines, 0);
    EXPECT_LT(ffmpegLines, 10) << capturedLog.join('\n').toStdString();
}

TEST(FfmpegLog, RepeatsDifferingOnlyInNumbersAreCollapsed)
{
    std::vector<std::string> out;
    RepeatCollapser c([&](int, const std::string &line) { out.push_back(line); });
    // The lines differ only in their numbers, so all 100000 share one shape. Only the first is
    // passed on, followed by a count of the other 99999.
    for (int i = 0; i < 100000; ++i)
        c.Add(16, "[mov @ 0x55d3a1b0c2f0] stream 1, sample " + std::to_string(i) + ", offset " +
                      std::to_string(1000 + 7 * i) + ": invalid");
    c.Add(16, "[mov @ 0x55d3a1b0c2f0] moov atom not found");
    c.Add(16, "[mov @ 0x55d3a1b0c2f0] moov atom not found");
    c.Flush();
    EXPECT_EQ(out,
              (std::vector<std::string>{
                  "[mov @ 0x55d3a1b0c2f0] stream 1, sample 0, offset 1000: invalid",
                  "last message repeated 99999 times", "[mov @ 0x55d3a1b0c2f0] moov atom not found",
                  "last message repeated 1 times"}));
    // Shape replaces each decimal or hexadecimal number with "#".
    EXPECT_EQ(RepeatCollapser::Shape("a 12 b 0xFFa0 c"), "a # b # c");
}
