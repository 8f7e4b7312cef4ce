// Engine figures on a 1080p H.264 clip, headless (Xvfb or offscreen, SDL dummy sound), for both
// panels: the OpenGL one (YUV planes handed over, drawn by a shader; needs an X display for
// a context, e.g. under xvfb-run) and the CPU one (converted to RGB of the panel's size):
//  1. pictures per second through decode, filter and conversion to a 1280x720 panel's
//     format, as fast as the engine goes, against `ffmpeg -i CLIP -map 0:0 -f null -` in
//     the same run;
//  2. time from Open to the first picture in the panel (median of several opens);
//  3. CPU time of the process per second of clip played at 1x.
// Usage: [BENCH_ROUNDS=N] bench_player [CLIP]  (without CLIP a 10 s 1920x1080 30 fps clip is
// made with ffmpeg; N rounds of the rate comparison, 1 by default; BENCH_QUICK=1 measures the
// plain rates only)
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
#include <vector>

using namespace rovana;

namespace {

double cpuSeconds(int who = RUSAGE_SELF)
{
    rusage ru{};
    getrusage(who, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

bool run(const QStringList &args, QByteArray *output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("ffmpeg", args);
    if (!p.waitForFinished(600000))
        return false;
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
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
        states.wait(200);
    }
    return false;
}

// Engine rate in pictures per second with the given filter text.
double engineRate(const QString &clip, VideoPanel &panel, const QString &filter, uint64_t *count,
                  double *cpuPerPicture)
{
    const double cpu0 = cpuSeconds();
    FfmpegPlayer player;
    player.SetFreeRun(true);
    player.setVideoFilterText(Camera::Front, filter);
    QSignalSpy states(&player, &MediaPlayer::OnState);
    QElapsedTimer t;
    t.start();
    player.Open(clip, panel.Sink(), nullptr);
    if (!waitEnd(states, 600000))
        return 0;
    const double secs = t.nsecsElapsed() / 1e9;
    *count = player.PicturesShown();
    player.Stop(true);
    *cpuPerPicture = *count ? (cpuSeconds() - cpu0) * 1000 / *count : 0;
    return *count / secs;
}

} // namespace

int main(int argc, char **argv)
{
    // An X display (xvfb-run) gives the OpenGL panel its context; without one the windows
    // are offscreen and only the CPU panel is measured.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QString clip = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("clip1080.mp4");
    if (argc <= 1) {
        std::printf("making a 10 s 1920x1080 30 fps H.264 clip...\n");
        if (!run({"-y",
                  "-v",
                  "error",
                  "-f",
                  "lavfi",
                  "-i",
                  "testsrc2=size=1920x1080:rate=30:duration=10",
                  "-f",
                  "lavfi",
                  "-i",
                  "sine=frequency=440:sample_rate=48000:duration=10",
                  "-c:v",
                  "libx264",
                  "-preset",
                  "veryfast",
                  "-pix_fmt",
                  "yuv420p",
                  "-c:a",
                  "aac",
                  clip})) {
            std::fprintf(stderr, "ffmpeg could not make the clip\n");
            return 1;
        }
    }
    VideoPanel cpuPanel(nullptr, VideoOutput::Cpu);
    VideoPanel glPanel(nullptr, VideoOutput::Gl);
    std::vector<std::pair<const char *, VideoPanel *>> panels{{"CPU panel", &cpuPanel}};
    if (glPanel.Output() == VideoOutput::Gl)
        panels.insert(panels.begin(), {"OpenGL panel", &glPanel});
    else
        std::printf("no OpenGL context (no X display?): the OpenGL panel is not measured\n");
    for (auto &[name, panel] : panels) {
        panel->resize(1280, 720);
        panel->show();
    }
    if (glPanel.Output() == VideoOutput::Gl)
        std::printf("OpenGL renderer: %s\n", qPrintable(ProbeGl().renderer));

    // BENCH_QUICK=1: the plain rates only, for profiling and quick comparisons.
    const bool quick = qEnvironmentVariableIntValue("BENCH_QUICK") == 1;

    // 1. Rates. CPU ms per picture tells the work apart from the machine's load.
    auto ffmpegRate = [&](double &cpuPerPicture) {
        const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
        QElapsedTimer t;
        t.start();
        QByteArray out;
        if (!run({"-v", "info", "-nostats", "-threads", "0", "-i", clip, "-map", "0:v:0", "-f",
                  "null", "-"},
                 &out))
            return 0.0;
        const double secs = t.nsecsElapsed() / 1e9;
        // The last "frame=" of the log.
        const int at = out.lastIndexOf("frame=");
        const double frames =
            at >= 0 ? out.mid(at + 6, 12).trimmed().split(' ').value(0).toDouble() : 0;
        cpuPerPicture = frames > 0 ? (cpuSeconds(RUSAGE_CHILDREN) - cpu0) * 1000 / frames : 0;
        return frames > 0 ? frames / secs : 0;
    };
    // Rounds of (ffmpeg, every engine run), closed by one more ffmpeg run: each engine run
    // is set against the mean of the ffmpeg runs just before and after it, and the medians
    // over the rounds are reported, so a shared machine's swings cancel out.
    struct Config
    {
        const char *panel;
        const char *what;
        VideoPanel *target;
        QString filter;
        std::vector<double> ratios, rates, cpus;
    };
    std::vector<Config> configs;
    for (auto &[name, panel] : panels) {
        configs.push_back({name, "decode+convert", panel, QString(), {}, {}, {}});
        if (!quick)
            configs.push_back({name, "+hue,hflip filters", panel, "hue=s=1.2,hflip", {}, {}, {}});
    }
    const int rounds = std::max(1, qEnvironmentVariableIntValue("BENCH_ROUNDS"));
    std::vector<double> ffRates, ffCpus;
    std::vector<std::vector<double>> engineRates(configs.size());
    auto ffmpegOnce = [&] {
        double cpu = 0;
        ffRates.push_back(ffmpegRate(cpu));
        ffCpus.push_back(cpu);
    };
    ffmpegOnce();
    for (int round = 0; round < rounds; ++round) {
        for (Config &c : configs) {
            uint64_t count = 0;
            double cpu = 0;
            c.rates.push_back(engineRate(clip, *c.target, c.filter, &count, &cpu));
            c.cpus.push_back(cpu);
        }
        ffmpegOnce();
        const double ff = (ffRates[round] + ffRates[round + 1]) / 2;
        for (Config &c : configs)
            c.ratios.push_back(ff > 0 ? c.rates.back() / ff : 0);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    std::printf("ffmpeg -f null decode:                        %6.1f pictures/s median of %zu "
                "runs (%.1f-%.1f), %.2f CPU ms per picture\n",
                median(ffRates), ffRates.size(), *std::min_element(ffRates.begin(), ffRates.end()),
                *std::max_element(ffRates.begin(), ffRates.end()), median(ffCpus));
    for (const Config &c : configs)
        std::printf("%-12s %-19s 1280x720:  %6.1f pictures/s, median %.2f of ffmpeg "
                    "(rounds %.2f-%.2f), %.2f CPU ms per picture\n",
                    c.panel, c.what, median(c.rates), median(c.ratios),
                    *std::min_element(c.ratios.begin(), c.ratios.end()),
                    *std::max_element(c.ratios.begin(), c.ratios.end()), median(c.cpus));

    for (auto &[name, panel] : panels) {
        if (quick)
            break;
        // 2. Open to first picture.
        std::vector<double> firsts;
        for (int i = 0; i < 7; ++i) {
            FfmpegPlayer player;
            panel->ClearPicture();
            const uint64_t before = panel->Sink()->PresentCount();
            QElapsedTimer t;
            t.start();
            player.Open(clip, panel->Sink(), nullptr);
            while (panel->Sink()->PresentCount() == before && t.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            firsts.push_back(t.nsecsElapsed() / 1e6);
            player.Stop(true);
        }
        std::sort(firsts.begin(), firsts.end());
        std::printf("%-12s Open to first picture: median %.1f ms (min %.1f, max %.1f, %zu "
                    "opens)\n",
                    name, firsts[firsts.size() / 2], firsts.front(), firsts.back(), firsts.size());

        // 3. CPU per second of clip at 1x (with sound through the dummy driver and panel
        // paints).
        FfmpegPlayer player;
        QSignalSpy states(&player, &MediaPlayer::OnState);
        QSignalSpy opened(&player, &MediaPlayer::OnFileOpen);
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        t.start();
        player.Open(clip, panel->Sink(), nullptr);
        waitEnd(states, 120000);
        const double wall = t.nsecsElapsed() / 1e9;
        const double cpu = cpuSeconds() - cpu0;
        const double clipSecs = opened.isEmpty() ? 0 : opened.at(0).at(0).toLongLong() / 1e6;
        std::printf("%-12s 1x playback: %.2f s of clip in %.2f s, CPU %.2f s = %.3f CPU-s per "
                    "clip second (%.0f%% of one core)\n",
                    name, clipSecs, wall, cpu, clipSecs > 0 ? cpu / clipSecs : 0,
                    clipSecs > 0 ? 100 * cpu / clipSecs : 0);
        player.Stop(true);
    }
    return 0;
}
