#include "cli/TelemetryCommand.h"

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

    // Written as it is decoded: a clip whose size field is damaged can hold far more records
    // than memory.
    const TelemetryTextFormat textFormat = format == "csv"   ? TelemetryTextFormat::Csv
                                           : format == "gpx" ? TelemetryTextFormat::Gpx
                                                             : TelemetryTextFormat::Json;
    bool written = true;
    TelemetryTextWriter writer(
        textFormat, QFileInfo(clip).completeBaseName().toStdString(), [&](std::string_view piece) {
            written = written && std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
        });
    const TelemetryReadResult r = ReadClipTelemetry(QFile::encodeName(clip).toStdString(), writer);
    if (r.status == TelemetryReadStatus::NotRiff) {
        std::fprintf(stderr, "%s\n", kNotRiffMessage);
        return 1;
    }
    if (r.status == TelemetryReadStatus::CannotOpen) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", qPrintable(clip), r.errorText.c_str());
        return 2;
    }
    writer.finish();
    return written && std::fflush(stdout) == 0 ? 0 : 2;
}

} // namespace rovana::cli
