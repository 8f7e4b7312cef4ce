// Engine figures on a 1080p H.264 clip, headless (offscreen, SDL dummy sound):
//  1. pictures per second through decode, filter and conversion to a 1280x720 panel, as
//     fast as the engine goes, against `ffmpeg -i CLIP -map 0:0 -f null -` in the same run;
//  2. time from Open to the first picture in the panel (median of several opens);
//  3. CPU time of the process per second of clip played at 1x.
// Usage: bench_player [CLIP]  (without CLIP a 10 s 1920x1080 30 fps clip is made with ffmpeg)
#include "playback/FfmpegPlayer.h"
#include "playback/FrameSlot.h"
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
    player.setVideoFilterText(filter);
    QSignalSpy states(&player, &MediaPlayer::OnState);
    QElapsedTimer t;
    t.start();
    player.Open(clip, &panel);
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
    VideoPanel panel;
    panel.resize(1280, 720);
    panel.show();

    // 1. Rates, ffmpeg first and last so a busy machine shows in the spread.
    // CPU ms per picture tells the work apart from the machine's load.
    double ffCpu[2] = {0, 0};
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
    const double ff1 = ffmpegRate(ffCpu[0]);
    uint64_t n1 = 0, n2 = 0;
    double cpu1 = 0, cpu2 = 0;
    const double plain = engineRate(clip, panel, "", &n1, &cpu1);
    const double filtered = engineRate(clip, panel, "hue=s=1.2,hflip", &n2, &cpu2);
    const double ff2 = ffmpegRate(ffCpu[1]);
    const double ff = (ff1 + ff2) / 2;
    const double ffc = (ffCpu[0] + ffCpu[1]) / 2;
    std::printf("ffmpeg -f null decode:           %6.1f pictures/s (runs %.1f, %.1f), %.2f CPU ms "
                "per picture\n",
                ff, ff1, ff2, ffc);
    std::printf("engine decode+convert 1280x720:  %6.1f pictures/s = %.2f of ffmpeg, %.2f CPU ms "
                "per picture (%llu pictures)\n",
                plain, ff > 0 ? plain / ff : 0, cpu1, static_cast<unsigned long long>(n1));
    std::printf("engine +hue,hflip filters:       %6.1f pictures/s = %.2f of ffmpeg, %.2f CPU ms "
                "per picture (%llu pictures)\n",
                filtered, ff > 0 ? filtered / ff : 0, cpu2, static_cast<unsigned long long>(n2));

    // 2. Open to first picture.
    std::vector<double> firsts;
    for (int i = 0; i < 7; ++i) {
        FfmpegPlayer player;
        panel.ClearPicture();
        const uint64_t before = panel.Slot()->PresentCount();
        QElapsedTimer t;
        t.start();
        player.Open(clip, &panel);
        while (panel.Slot()->PresentCount() == before && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        firsts.push_back(t.nsecsElapsed() / 1e6);
        player.Stop(true);
    }
    std::sort(firsts.begin(), firsts.end());
    std::printf(
        "Open to first picture:             median %.1f ms (min %.1f, max %.1f, %zu opens)\n",
        firsts[firsts.size() / 2], firsts.front(), firsts.back(), firsts.size());

    // 3. CPU per second of clip at 1x (with sound through the dummy driver and panel paints).
    {
        FfmpegPlayer player;
        QSignalSpy states(&player, &MediaPlayer::OnState);
        QSignalSpy opened(&player, &MediaPlayer::OnFileOpen);
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        t.start();
        player.Open(clip, &panel);
        waitEnd(states, 120000);
        const double wall = t.nsecsElapsed() / 1e9;
        const double cpu = cpuSeconds() - cpu0;
        const double clipSecs = opened.isEmpty() ? 0 : opened.at(0).at(0).toLongLong() / 1e6;
        std::printf(
            "1x playback: %.2f s of clip in %.2f s, CPU %.2f s = %.3f CPU-s per clip second "
            "(%.0f%% of one core)\n",
            clipSecs, wall, cpu, clipSecs > 0 ? cpu / clipSecs : 0,
            clipSecs > 0 ? 100 * cpu / clipSecs : 0);
        player.Stop(true);
    }
    return 0;
}
