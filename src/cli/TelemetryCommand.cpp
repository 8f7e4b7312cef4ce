#include "cli/TelemetryCommand.h"

#include "platform/FileCheck.h"
#include "platform/FileNameBytes.h"
#include "telemetry/TelemetryFormats.h"
#include "telemetry/TelemetryReader.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace rovana::cli {

namespace {
int usage(const char *problem)
{
    std::fprintf(stderr,
                 "rovana telemetry: %s\nusage: rovana telemetry CLIP [--format json|csv|gpx]\n",
                 problem);
    return 2;
}
} // namespace

int TelemetryCommand(const QStringList &args)
{
    QString clip, format = "json";
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == "--format") {
            if (++i >= args.size())
                return usage("--format needs a value");
            format = args[i];
        } else if (a.startsWith("--format=")) {
            format = a.mid(9);
        } else if (a.startsWith("--") || !clip.isEmpty()) {
            return usage("unexpected argument");
        } else {
            clip = a;
        }
    }
    if (clip.isEmpty())
        return usage("a CLIP is needed");
    if (format != "json" && format != "csv" && format != "gpx")
        return usage("--format must be json, csv or gpx");

    ClipTelemetry telemetry;
    const TelemetryReadResult r = ReadClipTelemetry(PathToBytes(clip).toStdString(), telemetry);
    if (r.status == TelemetryReadStatus::NotRegular) {
        std::fprintf(stderr, "%s\n", NotRegularFileText(clip).toUtf8().constData());
        return 2;
    }
    if (r.status == TelemetryReadStatus::NotRiff) {
        std::fprintf(stderr, "%s\n", kNotRiffMessage);
        return 1;
    }
    if (r.status == TelemetryReadStatus::CannotOpen) {
        std::fprintf(stderr, "%s: %s\n", DisplayPath(clip).toUtf8().constData(),
                     r.errorText.c_str());
        return 2;
    }
    std::string text;
    if (format == "csv")
        text = TelemetryCsv(telemetry);
    else if (format == "gpx")
        text =
            TelemetryGpx(telemetry, DisplayPath(QFileInfo(clip).completeBaseName()).toStdString());
    else
        text = TelemetryJson(telemetry);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
}

} // namespace rovana::cli
