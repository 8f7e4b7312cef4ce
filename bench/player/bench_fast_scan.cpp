// Fast scanning at 16x on a 1080p two-camera clip, headless with CPU panels of 960x540 each:
//  - the lag of the front picture shown behind the clock, sampled all through the clip
//    (largest and median), and the pictures shown;
//  - CPU seconds per clip second of the engine at 16x, against `ffmpeg -skip_frame nokey -i
//    CLIP -map 0:0 -map 0:2 -f null -` (both cameras' key frames decoded, nothing shown) run
//    in the same run, rounds alternating.
// Usage: [BENCH_ROUNDS=N] bench_fast_scan [CLIP]  (without CLIP a 60 s 30 fps clip with a key
// frame every second is made: 1080p front, 720p rear)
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
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

using namespace rovana;

namespace {

// Sums user and system CPU time from getrusage: RUSAGE_SELF covers every thread of this process,
// and RUSAGE_CHILDREN covers only children already waited for, so an ffmpeg run counts once it has
// finished.
double cpuSeconds(int who)
{
    rusage ru{};
    getrusage(who, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Takes a copy and sorts it, then returns the upper middle for even sizes and 0 when empty; {3, 1,
// 2, 5} sorts to 1, 2, 3, 5 and gives 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The figures of one 16x pass through the clip, filled in by scan.
struct ScanRun
{
    double cpuPerClipSecond = 0;
    double largestLagMs = 0;
    double medianLagMs = 0;
    uint64_t pictures = 0;
    bool ended = false;
};

// Plays the clip at 16x into both panels and pumps events for up to 120 s, sampling the front lag
// on each pass until an end state is seen.
ScanRun scan(const QString &clip, VideoPanel &front, VideoPanel &rear)
{
    ScanRun run;
    FfmpegPlayer player;
    player.SetPlaybackSpeed(16.0);
    // The spy keeps every state emitted, and the loop checks all of them on each pass, so an end
    // emitted between passes is still caught.
    QSignalSpy states(&player, &MediaPlayer::OnState);
    // Taken before Open, so opening the clip and all decode threads count toward the CPU figure.
    const double cpu0 = cpuSeconds(RUSAGE_SELF);
    player.Open(clip, front.Sink(), rear.Sink());
    std::vector<double> lags;
    QElapsedTimer t;
    t.start();
    while (!run.ended && t.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (int i = 0; i < states.count(); ++i)
            run.ended = run.ended || states.at(i).at(0).value<PlayerState>() == psEnd;
        const PlayerTime clock = player.ClockPosition();
        const PlayerTime shown = front.Sink()->LatestPosition();
        // No sample is taken until the clock has a time and the front panel has shown a picture,
        // and none after the end.
        if (run.ended || clock == kNoTime || shown < 0)
            continue;
        // Positions are in microseconds; a picture ahead of the clock counts as 0. Clock 5,200,000
        // and shown 5,000,000 give 200 ms.
        lags.push_back(std::max<double>(0, clock - shown) / 1000.0);
        if (qEnvironmentVariableIsSet("BENCH_TRACE") && lags.size() % 50 == 0)
            std::printf("at %lld ms: clock %lld ms, front shown %lld ms\n",
                        static_cast<long long>(t.elapsed()), static_cast<long long>(clock / 1000),
                        static_cast<long long>(shown / 1000));
    }
    // CPU seconds are divided by the clip's length, so 6 CPU s over a 60 s clip gives 0.1.
    const double clipSeconds = player.Duration() / 1e6;
    run.cpuPerClipSecond = (cpuSeconds(RUSAGE_SELF) - cpu0) / clipSeconds;
    run.largestLagMs = lags.empty() ? 0 : *std::max_element(lags.begin(), lags.end());
    run.medianLagMs = median(lags);
    run.pictures = player.PicturesShown();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString clip = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("scan.avi");
    if (argc <= 1) {
        std::printf("making a 60 s 30 fps two-camera H.264 AVI (1080p front, 720p rear, a key "
                    "frame every second)...\n");
        if (!rovana::bench::MakeTwoCameraClip(clip, 60)) {
            std::fprintf(stderr, "ffmpeg could not make the clip\n");
            return 1;
        }
    }
    // Both panels convert on the CPU to 960x540 each, as the summary line reports.
    VideoPanel front(nullptr, VideoOutput::Cpu), rear(nullptr, VideoOutput::Cpu);
    for (VideoPanel *p : {&front, &rear}) {
        p->resize(960, 540);
        p->show();
    }
    // Lets the windows appear before any timing starts.
    QCoreApplication::processEvents();

    double clipSeconds = 0;
    {
        // Opened without sinks only to learn the duration, waiting up to 10 s for OnFileOpen.
        FfmpegPlayer probe;
        QSignalSpy opened(&probe, &MediaPlayer::OnFileOpen);
        probe.Open(clip, nullptr, nullptr);
        opened.wait(10000);
        clipSeconds = probe.Duration() / 1e6;
    }
    // The reference decodes only key frames of streams 0 and 2 (the two video streams) and
    // discards them; it returns 0 when ffmpeg fails.
    auto ffmpegKeysCpu = [&] {
        const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
        if (!rovana::bench::RunFfmpeg({"-v", "error", "-skip_frame", "nokey", "-i", clip, "-map",
                                       "0:0", "-map", "0:2", "-f", "null", "-"}))
            return 0.0;
        return (cpuSeconds(RUSAGE_CHILDREN) - cpu0) / clipSeconds;
    };
    const int rounds = std::max(1, qEnvironmentVariableIntValue("BENCH_ROUNDS"));
    // ff starts with one run and each round adds one, so round r lies between ff[r] and ff[r+1].
    // Its ratio uses their mean: 0.10 and 0.12 give 0.11, so an engine figure of 0.22 gives 2.0.
    std::vector<double> ff{ffmpegKeysCpu()}, cpu, largest, med, ratios;
    uint64_t pictures = 0;
    for (int r = 0; r < rounds; ++r) {
        const ScanRun run = scan(clip, front, rear);
        ff.push_back(ffmpegKeysCpu());
        cpu.push_back(run.cpuPerClipSecond);
        largest.push_back(run.largestLagMs);
        med.push_back(run.medianLagMs);
        // Only the last round's picture count is kept and reported.
        pictures = run.pictures;
        const double around = (ff[ff.size() - 2] + ff.back()) / 2;
        ratios.push_back(around > 0 ? run.cpuPerClipSecond / around : 0);
        if (!run.ended)
            std::printf("round %d: the clip did not end within 2 minutes\n", r + 1);
    }
    std::printf("clip %.1f s; 16x, both pictures to 960x540, %d rounds:\n", clipSeconds, rounds);
    // Reports the median of each round's largest lag, along with the range over the rounds.
    std::printf("  lag of the front picture behind the clock: largest %.0f ms (rounds %.0f-%.0f), "
                "median %.0f ms; %llu pictures shown in the last round\n",
                median(largest), *std::min_element(largest.begin(), largest.end()),
                *std::max_element(largest.begin(), largest.end()), median(med),
                static_cast<unsigned long long>(pictures));
    std::printf("  CPU-s per clip second: engine %.3f, ffmpeg key frames only %.3f, engine / "
                "ffmpeg %.2f\n",
                median(cpu), median(ff), median(ratios));
    return 0;
}
