// Sound of the real engine, recorded with SDL's disk driver: the hook sees every buffer and
// what it changes is what plays; mute and the side gains act on the output.
#include "playback/AudioRenderer.h"
#include "playback/FfmpegPlayer.h"
#include "playback/VideoPanel.h"
#include "test_media_player_support.h"
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

using namespace rovana;
using namespace rovana::testing;

namespace {

// The largest absolute sample seen on each channel.
struct Peaks
{
    int left = 0;
    int right = 0;
};

// Reads the bytes as interleaved signed 16-bit stereo, with left at even indexes and right at odd
// ones. A trailing lone sample or byte is ignored; for example, 6 bytes give 3 samples and only
// the pair 0 and 1 is read.
Peaks peaksOf(const QByteArray &pcm)
{
    Peaks p;
    const auto *s = reinterpret_cast<const int16_t *>(pcm.constData());
    const qsizetype n = pcm.size() / 2;
    for (qsizetype i = 0; i + 1 < n; i += 2) {
        p.left = std::max(p.left, std::abs(int(s[i])));
        p.right = std::max(p.right, std::abs(int(s[i + 1])));
    }
    return p;
}

} // namespace

// Each case records its output to its own raw file through SDL's disk driver, then compares that
// file's peaks with the peak the hook saw.
TEST(MediaPlayerAudio, HookMuteAndGainsShapeWhatPlays)
{
    struct Case
    {
        const char *name;
        bool zeroLeftInHook;
        bool mute;
        double left, right;
        // For example, gains of 0.5 and 0.25 expect the left output peak at half the source peak
        // and the right at a quarter.
        double leftRatio, rightRatio; // expected output peak / source peak
    };
    QTemporaryDir dir;
    // Taken from the first case's hook and reused by later cases, which play the same clip.
    int sourcePeak = 0;
    for (const Case &c : {Case{"plain", false, false, 1.0, 1.0, 1.0, 1.0},
                          Case{"hook silences left", true, false, 1.0, 1.0, 0.0, 1.0},
                          Case{"gains", false, false, 0.5, 0.25, 0.5, 0.25},
                          Case{"mute", false, true, 1.0, 1.0, 0.0, 0.0}}) {
        SCOPED_TRACE(c.name);
        const QString out = dir.filePath(QString(c.name) + ".raw");
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", out.toLocal8Bit());
        FfmpegPlayer player;
        std::atomic<int> calls{0}, channels{0}, hookPeak{0};
        // The counters are atomics so the hook can update them from whichever thread calls it.
        player.SetOnAudioHook([&](PlayerTime, int16_t *samples, int frames, int ch) {
            ++calls;
            channels = ch;
            for (int i = 0; i < frames * ch; ++i) {
                hookPeak = std::max(hookPeak.load(), std::abs(int(samples[i])));
                // Even indexes are the left channel of interleaved stereo, so this zeroes the left
                // side of what plays.
                if (c.zeroLeftInHook && i % 2 == 0)
                    samples[i] = 0;
            }
        });
        player.SetAudioHook(true);
        player.SetMute(c.mute);
        player.SetAudioVolume(c.left, c.right);
        QSignalSpy positions(&player, &MediaPlayer::OnPosition);
        // No sinks are given: only the sound is played.
        ASSERT_TRUE(player.Open(mediaClips().aviFront, nullptr, nullptr));
        QElapsedTimer t;
        t.start();
        // Plays until a position of 1.2 s is reported or 8 s have passed, waiting at most 1 s per
        // report.
        while ((positions.isEmpty() || positions.last().at(0).toLongLong() < 1'200'000) &&
               t.elapsed() < 8000)
            positions.wait(1000);
        player.Stop(true);
        EXPECT_GT(calls.load(), 5);
        EXPECT_EQ(channels.load(), 2);
        ASSERT_GT(hookPeak.load(), 1000); // the hook sees the sound before mute and gains
        if (sourcePeak == 0)
            sourcePeak = hookPeak;
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const Peaks p = peaksOf(f.readAll());
        // The tolerance is 2% of the source peak plus 2. For example, a source peak of 10,000
        // allows ±202.
        EXPECT_NEAR(p.left, c.leftRatio * sourcePeak, sourcePeak * 0.02 + 2);
        EXPECT_NEAR(p.right, c.rightRatio * sourcePeak, sourcePeak * 0.02 + 2);
    }
    // The disk driver is replaced so later tests in the process do not record.
    qputenv("SDL_AUDIODRIVER", "dummy");
}

// The hook is off unless switched on.
TEST(MediaPlayerAudio, HookOffIsNotCalled)
{
    FfmpegPlayer player;
    std::atomic<int> calls{0};
    player.SetOnAudioHook([&](PlayerTime, int16_t *, int, int) { ++calls; });
    QSignalSpy positions(&player, &MediaPlayer::OnPosition);
    ASSERT_TRUE(player.Open(mediaClips().aviFront, nullptr, nullptr));
    // After 15 reports with the hook off there are no calls. Switching the hook on while playing
    // brings calls within 10 more reports.
    ASSERT_TRUE(waitForCount(positions, 15));
    EXPECT_EQ(calls.load(), 0);
    player.SetAudioHook(true);
    ASSERT_TRUE(waitForCount(positions, positions.count() + 10));
    EXPECT_GT(calls.load(), 0);
    player.Stop(true);
}

// Each atempo stage must lie in [0.5, 100], and the product of the stages must equal the speed.
// Speed 0.1 therefore needs several stages below 1, and speed 250 needs more than one stage.
TEST(MediaPlayerAudio, TempoChainKeepsEachStageInRange)
{
    for (double speed : {0.1, 0.3, 0.7, 1.3, 1.7, 2.0, 250.0}) {
        SCOPED_TRACE(speed);
        const std::string chain = AudioRenderer::TempoChain(speed);
        double product = 1;
        size_t pos = 0;
        while ((pos = chain.find("atempo=", pos)) != std::string::npos) {
            // Skips the seven characters of "atempo="; stod reads the number and stops at the next
            // character that is not part of it.
            pos += 7;
            const double f = std::stod(chain.substr(pos));
            EXPECT_GE(f, 0.5);
            EXPECT_LE(f, 100.0);
            product *= f;
        }
        EXPECT_NEAR(product, speed, speed * 1e-5);
    }
}

// Stereo samples alternate left and right. A mono sample is scaled by the mean of both gains: 1000
// × 0.75 = 750. Results are clamped to the 16-bit range: 30,000 × 2 gives 32,767 and -30,000 × 2
// gives -32,768. Mute gives zeros.
TEST(MediaPlayerAudio, GainsScaleClampAndMute)
{
    struct Case
    {
        std::vector<int16_t> in;
        int channels;
        double left, right;
        bool mute;
        std::vector<int16_t> out;
    };
    for (const Case &c :
         {Case{{1000, 1000, -1000, -1000}, 2, 0.5, 2.0, false, {500, 2000, -500, -2000}},
          Case{{30000, -30000}, 2, 2.0, 2.0, false, {32767, -32768}},
          Case{{1000, 2000}, 1, 0.5, 1.0, false, {750, 1500}},
          Case{{1000, -7}, 2, 1.0, 1.0, true, {0, 0}},
          Case{{1234, -7}, 2, 1.0, 1.0, false, {1234, -7}}}) {
        std::vector<int16_t> s = c.in;
        // The size passed is the number of samples, not frames.
        ApplyGains(s.data(), s.size(), c.channels, c.left, c.right, c.mute);
        EXPECT_EQ(s, c.out);
    }
}
