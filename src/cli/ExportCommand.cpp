#include "cli/ExportCommand.h"

#include "export/ExportStretch.h"
#include "export/VideoExportJob.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace rovana::cli {
namespace {
const char *usageText = "usage: rovana export CLIP... [--from SECONDS] [--to SECONDS] "
                        "[--layout front|rear|pip|side] [--overlay] [--copy] -o OUT.mp4\n";

int usage(const QString &problem)
{
    std::fprintf(stderr, "rovana export: %s\n%s", qPrintable(problem), usageText);
    return 2;
}

std::atomic<bool> interrupted{false};
void onInterrupt(int)
{
    interrupted = true;
}
} // namespace

int ExportCommand(const QStringList &args)
{
    VideoExportRequest request;
    request.layout = ExportLayout::Front;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&](QString *out) {
            if (++i >= args.size())
                return false;
            *out = args[i];
            return true;
        };
        QString v;
        if (a == "--from" || a == "--to") {
            if (!value(&v))
                return usage(a + " needs a value");
            const auto t = ParseStretchTime(v);
            if (!t)
                return usage(a + " takes seconds or h:mm:ss, not " + v);
            (a == "--from" ? request.from : request.to.emplace()) = *t;
        } else if (a == "--layout") {
            if (!value(&v))
                return usage("--layout needs a value");
            const auto layout = ExportLayoutFromName(v);
            if (!layout)
                return usage("--layout is front, rear, pip or side, not " + v);
            request.layout = *layout;
        } else if (a == "--overlay") {
            request.overlay = true;
        } else if (a == "--copy") {
            request.copy = true;
        } else if (a == "-o" || a == "--output") {
            if (!value(&request.output))
                return usage("-o needs a file");
        } else if (a.startsWith("-") && a != "-") {
            return usage("unknown option " + a);
        } else {
            request.clips << a;
        }
    }
    if (request.clips.isEmpty())
        return usage("a CLIP is needed");
    if (request.output.isEmpty())
        return usage("-o OUT.mp4 is needed");
    if (request.to && *request.to <= request.from)
        return usage("--to must lie after --from");

    VideoExportJob job(request);
    const bool terminal = ::isatty(STDERR_FILENO);
    int exitCode = 1;
    QObject::connect(&job, &VideoExportJob::progress, [terminal](int percent) {
        if (terminal)
            std::fprintf(stderr, "\rexporting: %3d%%", percent);
    });
    QObject::connect(&job, &VideoExportJob::finished, [&](bool succeeded, const QString &message) {
        if (terminal)
            std::fprintf(stderr, "\n");
        std::fprintf(succeeded ? stdout : stderr, "%s\n", qPrintable(message));
        exitCode = succeeded ? 0 : 1;
        QCoreApplication::quit();
    });
    if (!job.start()) {
        std::fprintf(stderr, "rovana export: %s\n", qPrintable(job.message()));
        return 1;
    }
    // Ctrl-C or a termination request cancel the export, which removes its file.
    interrupted = false;
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&job] {
        if (interrupted.exchange(false))
            job.cancel();
    });
    watch.start(100);
    QCoreApplication::exec();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return exitCode;
}

} // namespace rovana::cli
