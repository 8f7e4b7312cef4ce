// Two-camera figures on a recorder-order AVI (H.264 1920x1080 front as stream 0, sound 1,
// H.264 1280x720 rear as stream 2), headless with CPU panels of 960x540 each (side by side):
//  1. clip seconds per second through decode, filter and conversion of both pictures, as fast
//     as the engine goes, against `ffmpeg -i CLIP -map 0:0 -map 0:2 -f null -` in the same
//     run (rounds alternate; each engine run is set against the ffmpeg runs around it);
//  2. CPU seconds per clip second at 1x with both pictures against the front only, played
//     one after the other in the same run;
//  3. the largest gap in clip time between the front and rear pictures shown, playing at 2x
//     with both pictures while two busy loops take the cores.
// Usage: [BENCH_ROUNDS=N] bench_two_cameras [CLIP]  (without CLIP a 10 s 30 fps clip is made)
#include "TwoCameraClip.h"
#include "playback/FfmpegPlayer.h"
#include "playback/FrameSink.h"
#include "playback/VideoPanel.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace rovana;

namespace {

double cpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

bool waitEnd(QSignalSpy &states, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    int seen = 0;
    while (t.elapsed() < timeoutMs) {
        for (; seen < states.count(); ++seen)
            if (states.at(seen).at(0).value<PlayerState>() == psEnd)
                return true;
        states.wait(50);
    }
    return false;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString clip = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("two.avi");
    const double clipSeconds = 10;
    if (argc <= 1) {
        std::printf("making a 10 s 30 fps two-camera H.264 AVI (1080p front, 720p rear)...\n");
        if (!rovana::bench::MakeTwoCameraClip(clip, 10)) {
            std::fprintf(stderr, "ffmpeg could not make the clip\n");
            return 1;
        }
    }
    VideoPanel front(nullptr, VideoOutput::Cpu), rear(nullptr, VideoOutput::Cpu);
    for (VideoPanel *p : {&front, &rear}) {
        p->resize(960, 540);
        p->show();
    }
    QCoreApplication::processEvents();

    // BENCH_PART=3 measures the gap only.
    const bool gapOnly = qEnvironmentVariableIntValue("BENCH_PART") == 3;

    // 1. Rates of both pictures against ffmpeg decoding both streams.
    auto ffmpegRate = [&] {
        QElapsedTimer t;
        t.start();
        if (!rovana::bench::RunFfmpeg({"-v", "error", "-threads", "0", "-i", clip, "-map", "0:0",
                                       "-map", "0:2", "-f", "null", "-"}))
            return 0.0;
        return clipSeconds / (t.nsecsElapsed() / 1e9);
    };
    auto engineRate = [&](bool withRear) {
        FfmpegPlayer player;
        player.SetFreeRun(true);
        QSignalSpy states(&player, &MediaPlayer::OnState);
        QElapsedTimer t;
        t.start();
        player.Open(clip, front.Sink(), withRear ? rear.Sink() : nullptr);
        if (!waitEnd(states, 600000))
            return 0.0;
        return clipSeconds / (t.nsecsElapsed() / 1e9);
    };
    const int rounds = gapOnly ? 0 : std::max(1, qEnvironmentVariableIntValue("BENCH_ROUNDS"));
    std::vector<double> ff{gapOnly ? 0.0 : ffmpegRate()}, both, ratios;
    for (int r = 0; r < rounds; ++r) {
        both.push_back(engineRate(true));
        ff.push_back(ffmpegRate());
        const double around = (ff[ff.size() - 2] + ff.back()) / 2;
        ratios.push_back(around > 0 ? both.back() / around : 0);
    }
    if (!gapOnly) {
        std::printf("ffmpeg -map 0:0 -map 0:2 -f null: %6.2f clip s per s (median of %zu runs)\n",
                    median(ff), ff.size());
        std::printf("engine, both pictures to 960x540: %6.2f clip s per s, median %.2f of ffmpeg "
                    "(rounds %.2f-%.2f)\n",
                    median(both), median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));

        // 2. CPU per clip second at 1x, both pictures against the front only.
        auto cpuPerClipSecond = [&](bool withRear) {
            FfmpegPlayer player;
            QSignalSpy states(&player, &MediaPlayer::OnState);
            const double cpu0 = cpuSeconds();
            player.Open(clip, front.Sink(), withRear ? rear.Sink() : nullptr);
            waitEnd(states, 120000);
            return (cpuSeconds() - cpu0) / clipSeconds;
        };
        const double frontOnly = cpuPerClipSecond(false);
        const double bothCpu = cpuPerClipSecond(true);
        std::printf("1x CPU-s per clip second: front only %.3f, both %.3f, both / front %.2f\n",
                    frontOnly, bothCpu, frontOnly > 0 ? bothCpu / frontOnly : 0);
    }

    // 3. Largest front/rear gap at 2x with two busy loops.
    std::atomic<bool> busy{true};
    std::vector<std::thread> loops;
    for (int i = 0; i < 2; ++i)
        loops.emplace_back([&busy] {
            volatile uint64_t n = 0;
            while (busy.load(std::memory_order_relaxed))
                n = n + 1;
        });
    FfmpegPlayer player;
    player.SetPlaybackSpeed(2.0);
    QSignalSpy states(&player, &MediaPlayer::OnState);
    player.Open(clip, front.Sink(), rear.Sink());
    int64_t largest = 0;
    uint64_t samples = 0, seenFront = 0, seenRear = 0;
    QElapsedTimer t;
    t.start();
    bool ended = false;
    while (!ended && t.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        for (int i = 0; i < states.count(); ++i)
            ended = ended || states.at(i).at(0).value<PlayerState>() == psEnd;
        const auto f = front.Sink(), b = rear.Sink();
        if (f->PresentCount() == seenFront && b->PresentCount() == seenRear)
            continue;
        seenFront = f->PresentCount();
        seenRear = b->PresentCount();
        const int64_t fp = f->LatestPosition(), rp = b->LatestPosition();
        if (fp < 0 || rp < 0 || ended)
            continue;
        // Pictures are shown one camera after the other: a pair is the latest of each once
        // both have moved to the same clock reading, so the gap counts in clip time.
        if (std::llabs(fp - rp) > largest && qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::printf("gap %lld ms: front %lld rear %lld at %lld ms\n",
                        static_cast<long long>(std::llabs(fp - rp) / 1000),
                        static_cast<long long>(fp / 1000), static_cast<long long>(rp / 1000),
                        static_cast<long long>(t.elapsed()));
        largest = std::max<int64_t>(largest, std::llabs(fp - rp));
        ++samples;
    }
    busy = false;
    for (auto &l : loops)
        l.join();
    std::printf("2x with two busy loops: largest front/rear gap %.1f ms of clip time over %llu "
                "pictures (frame interval 33.3 ms)\n",
                largest / 1000.0, static_cast<unsigned long long>(samples));
    return 0;
}
