// bench_video_export [--card DIR] [--runs N]
//
// Times the video export of a 60 s stretch that crosses from one recorder clip into the
// next (1080p front, 720p rear, H.264 at 30 pictures per second, with telemetry):
//   side    both cameras side by side with the overlay, re-encoded (x264, the export's preset)
//   copy    the front camera alone, copied
// Each is reported against the stretch's own length (wall / 60 s): below 1.0 is faster
// than real time. The CPU time of the tool is reported too, since the machine may be busy.
// Without --card a card is made first with make-sample-card (two 40 s clips in Event/),
// which takes a few minutes.
#include "export/ExportMedia.h"
#include "export/VideoExportJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace rovana;

namespace {
double childCpu()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
           u.ru_stime.tv_usec / 1e6;
}

struct Sample
{
    double wall = 0, cpu = 0, length = 0;
    bool ok = false;
    QString message;
};

Sample run(const VideoExportRequest &request)
{
    Sample s;
    VideoExportJob job(request);
    const double cpuBefore = childCpu();
    QElapsedTimer timer;
    timer.start();
    if (!job.start()) {
        s.message = job.message();
        return s;
    }
    QEventLoop loop;
    QObject::connect(&job, &VideoExportJob::finished, &loop, [&](bool ok, const QString &message) {
        s.ok = ok;
        s.message = message;
        loop.quit();
    });
    loop.exec();
    s.wall = timer.nsecsElapsed() / 1e9;
    s.cpu = childCpu() - cpuBefore;
    s.length = MediaSeconds(request.output);
    return s;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString card;
    int runs = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--card" && i + 1 < args.size())
            card = args[++i];
        else if (args[i] == "--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
    }
    QTemporaryDir work;
    if (card.isEmpty()) {
        card = work.filePath("card");
        std::printf("making a card with two 40 s H.264 clips (a few minutes)...\n");
        std::fflush(stdout);
        QProcess maker;
        maker.setProcessChannelMode(QProcess::ForwardedChannels);
        maker.start(QStringLiteral(ROVANA_BIN_DIR "/make-sample-card"),
                    {card, "--seconds", "40", "--clips", "2", "--copies", "--codec", "h264",
                     "--fps", "30"});
        if (!maker.waitForFinished(-1) || maker.exitCode() != 0) {
            std::fprintf(stderr, "could not make the card\n");
            return 1;
        }
    }
    const QStringList clips = QDir(card + "/Event").entryList({"*.avi"}, QDir::Files, QDir::Name);
    if (clips.size() < 2) {
        std::fprintf(stderr, "%s/Event holds fewer than two clips\n", qPrintable(card));
        return 1;
    }
    VideoExportRequest side;
    side.clips = {card + "/Event/" + clips[0], card + "/Event/" + clips[1]};
    side.from = 10;
    side.to = 70;
    side.layout = ExportLayout::Side;
    side.overlay = true;
    side.output = work.filePath("side.mp4");
    VideoExportRequest copy = side;
    copy.layout = ExportLayout::Front;
    copy.overlay = false;
    copy.copy = true;
    copy.output = work.filePath("copy.mp4");

    std::printf("stretch: 60 s from %s (10 s in) into %s; preset %s; machine shared, figures "
                "are ratios\n",
                qPrintable(clips[0]), qPrintable(clips[1]), qPrintable(exportPreset));
    std::printf("%-6s %4s %9s %9s %10s %12s\n", "case", "run", "wall s", "tool cpu", "out len",
                "wall/stretch");
    for (int r = 1; r <= runs; ++r) {
        for (const auto &[name, request] :
             {std::pair<const char *, VideoExportRequest>{"side", side}, {"copy", copy}}) {
            const Sample s = run(request);
            if (!s.ok) {
                std::fprintf(stderr, "%s failed: %s\n", name, qPrintable(s.message));
                return 1;
            }
            std::printf("%-6s %4d %9.2f %9.2f %10.2f %12.3f\n", name, r, s.wall, s.cpu, s.length,
                        s.wall / 60.0);
            std::fflush(stdout);
        }
    }
    return 0;
}
