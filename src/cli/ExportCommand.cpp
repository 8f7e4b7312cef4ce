/*
 * Parses the export command's words into a VideoExportRequest and runs a VideoExportJob inside the
 * Qt event loop. A parse problem gives exit code 2. Otherwise the job's finished signal sets the
 * exit code and ends the loop. Ctrl-C and termination only set a flag, which a timer checks before
 * cancelling the job.
 */
#include "cli/ExportCommand.h"

#include "display/SpeedUnit.h"
#include "export/ExportStretch.h"
#include "export/VideoExportJob.h"
#include "platform/IniFile.h"
#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace rovana::cli {
namespace {
const char *usageText = "usage: rovana export CLIP... [--from SECONDS] [--to SECONDS] "
                        "[--layout front|rear|pip|side] [--overlay] [--unit kmh|mph|knots] "
                        "[--copy] -o OUT.mp4\n";

// The unit names of --unit, in the order of the viewer's unit numbers.
const QStringList unitNames{QStringLiteral("kmh"), QStringLiteral("mph"), QStringLiteral("knots")};

// The unit the viewer shows speeds in, as its settings file keeps it; km/h without one.
int ViewerSpeedUnit()
{
    if (!ConfIniExists())
        return SpeedKmh;
    const int unit =
        ReadInteger(ConfIniPath(), QStringLiteral("CONF"), QStringLiteral("SPEED"), SpeedKmh);
    // A stored number that SpeedUnitLabel has no label for also falls back to km/h.
    return SpeedUnitLabel(unit).isEmpty() ? SpeedKmh : unit;
}

int usage(const QString &problem)
{
    std::fprintf(stderr, "rovana export: %s\n%s", qPrintable(problem), usageText);
    return 2;
}

std::atomic<bool> interrupted{false};
// The handler only sets an atomic flag; the export is cancelled from the event loop, where calling
// into the job is allowed.
void onInterrupt(int)
{
    interrupted = true;
}
} // namespace

ExportArguments ParseExportArguments(const QStringList &args)
{
    ExportArguments parsed;
    VideoExportRequest &request = parsed.request;
    auto wrong = [&parsed](const QString &problem) {
        parsed.problem = problem;
        return parsed;
    };
    request.layout = ExportLayout::Front;
    std::optional<int> unit;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Advances i past the option's value so that value is not taken for a clip; returns false
        // when the option is the last word.
        auto value = [&](QString *out) {
            if (++i >= args.size())
                return false;
            *out = args[i];
            return true;
        };
        QString v;
        if (a == "--from" || a == "--to") {
            if (!value(&v))
                return wrong(a + " needs a value");
            // The assignment after this check writes --from into request.from and --to into
            // request.to, creating it; a repeated option keeps its last value.
            const auto t = ParseStretchTime(v);
            if (!t)
                return wrong(a + " takes seconds or h:mm:ss, not " + v);
            (a == "--from" ? request.from : request.to.emplace()) = *t;
        } else if (a == "--layout") {
            if (!value(&v))
                return wrong("--layout needs a value");
            const auto layout = ExportLayoutFromName(v);
            if (!layout)
                return wrong("--layout is front, rear, pip or side, not " + v);
            request.layout = *layout;
        } else if (a == "--unit") {
            if (!value(&v))
                return wrong("--unit needs a value");
            if (!unitNames.contains(v))
                return wrong("--unit is kmh, mph or knots, not " + v);
            unit = int(unitNames.indexOf(v));
        } else if (a == "--overlay") {
            request.overlay = true;
        } else if (a == "--copy") {
            request.copy = true;
        } else if (a == "-o" || a == "--output") {
            if (!value(&request.output))
                return wrong("-o needs a file");
        } else if (a.startsWith("-") && a != "-") {
            return wrong("unknown option " + a);
        } else {
            request.clips << a;
        }
    }
    if (request.clips.isEmpty())
        return wrong("a CLIP is needed");
    if (request.output.isEmpty())
        return wrong("-o OUT.mp4 is needed");
    // A --to equal to --from is refused as well, for example --from 30 --to 30.
    if (request.to && *request.to <= request.from)
        return wrong("--to must lie after --from");
    // The viewer's settings are read only when --unit was not given.
    request.speedUnit = unit ? *unit : ViewerSpeedUnit();
    return parsed;
}

int ExportCommand(const QStringList &args)
{
    const ExportArguments parsed = ParseExportArguments(args);
    if (!parsed.problem.isEmpty())
        return usage(parsed.problem);
    const VideoExportRequest &request = parsed.request;

    VideoExportJob job(request);
    const bool terminal = ::isatty(STDERR_FILENO);
    int exitCode = 1;
    // Both handlers are connected before start so no signal is missed; progress rewrites one line
    // with \r, and only on a terminal.
    QObject::connect(&job, &VideoExportJob::progress, [terminal](int percent) {
        if (terminal)
            std::fprintf(stderr, "\rexporting: %3d%%", percent);
    });
    QObject::connect(&job, &VideoExportJob::finished, [&](bool succeeded, const QString &message) {
        if (terminal)
            std::fprintf(stderr, "\n");
        std::fprintf(succeeded ? stdout : stderr, "%s\n", qPrintable(message));
        // exitCode starts at 1, so it becomes 0 only when finished reports success; quit ends the
        // exec below.
        exitCode = succeeded ? 0 : 1;
        QCoreApplication::quit();
    });
    // When the job cannot start, the event loop is never entered and the job's message goes to
    // stderr.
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
