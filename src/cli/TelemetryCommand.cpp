/*
 * Implements the `telemetry` command: it chooses a TrackWriter from --format and the number of
 * clips, then checks every clip's RIFF header before writing any output. Next it wraps the clips
 * in JoinedClips, either as one trip or as the drives that GroupClipFiles builds. The writer
 * streams the decoded records to a QFile opened on stdout. Afterwards the writer's counts of
 * left-out fixes and any JoinedClips error go to stderr, and together with the output device's
 * state they decide the exit code.
 */
#include "cli/TelemetryCommand.h"

#include "cli/CsvTrackWriter.h"
#include "cli/GeoJsonTrackWriter.h"
#include "cli/GpxTrackWriter.h"
#include "cli/JoinedClips.h"
#include "cli/JsonTrackWriter.h"
#include "cli/KmlTrackWriter.h"
#include "library/MediaProbe.h"
#include "library/TripFiles.h"
#include "platform/FileCheck.h"
#include "platform/FileNameBytes.h"
#include "telemetry/TelemetryFormats.h"
#include "telemetry/TelemetryReader.h"

#include <QFile>
#include <cstdio>
#include <memory>

namespace rovana::cli {

namespace {
int usage(const char *problem)
{
    std::fprintf(stderr,
                 "rovana telemetry: %s\nusage: rovana telemetry CLIP... "
                 "[--format json|csv|gpx|geojson|kml]\n",
                 problem);
    return 2;
}

// The CSV of one clip keeps its own columns; several clips add the clip's path.
class SingleClipCsv final : public TrackWriter
{
public:
    // The text writer pushes each finished piece straight to out. finish is called only after
    // ReadAll succeeds, so a failed read leaves the output unfinished.
    bool Write(JoinedClips &clips, QIODevice &out) override
    {
        TelemetryTextWriter csv(TelemetryTextFormat::Csv, {}, [&](std::string_view piece) {
            out.write(piece.data(), qint64(piece.size()));
        });
        if (!clips.ReadAll(csv))
            return false;
        csv.finish();
        return true;
    }
};

// CSV is the only format whose writer depends on the clip count: one clip gets SingleClipCsv,
// several get CsvTrackWriter. An unknown format yields null.
std::unique_ptr<TrackWriter> writerFor(const QString &format, int clipCount)
{
    if (format == "json")
        return std::make_unique<JsonTrackWriter>();
    if (format == "csv" && clipCount == 1)
        return std::make_unique<SingleClipCsv>();
    if (format == "csv")
        return std::make_unique<CsvTrackWriter>();
    if (format == "gpx")
        return std::make_unique<GpxTrackWriter>();
    if (format == "geojson")
        return std::make_unique<GeoJsonTrackWriter>();
    if (format == "kml")
        return std::make_unique<KmlTrackWriter>();
    return nullptr;
}
} // namespace

int TelemetryCommand(const QStringList &args)
{
    QStringList clips;
    QString format = "json";
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // "--format=kml" is also accepted: mid(9) drops the nine characters of "--format=". A
        // later format flag replaces an earlier one.
        if (a == "--format") {
            if (++i >= args.size())
                return usage("--format needs a value");
            format = args[i];
        } else if (a.startsWith("--format=")) {
            format = a.mid(9);
        } else if (a.startsWith("--")) {
            return usage("unexpected argument");
        } else {
            clips << a;
        }
    }
    // A missing clip is reported before an unknown format, because the format is only checked when
    // the writer is chosen.
    if (clips.isEmpty())
        return usage("a CLIP is needed");
    std::unique_ptr<TrackWriter> writer = writerFor(format, int(clips.size()));
    if (!writer)
        return usage("--format must be json, csv, gpx, geojson or kml");

    // Every clip is tested before anything is written, so a refused clip gives no output.
    for (const QString &clip : clips) {
        // The header checks stop at the first failing clip. A non-regular path or a file that
        // cannot be opened exits with 2, a non-RIFF file with 1.
        const TelemetryReadResult head = CheckRiffHead(PathToBytes(clip).toStdString());
        if (head.status == TelemetryReadStatus::NotRegular) {
            std::fprintf(stderr, "%s\n", NotRegularFileText(clip).toUtf8().constData());
            return 2;
        }
        if (head.status == TelemetryReadStatus::NotRiff) {
            std::fprintf(stderr, "%s\n", kNotRiffMessage);
            return 1;
        }
        if (head.status == TelemetryReadStatus::CannotOpen) {
            std::fprintf(stderr, "%s: %s\n", DisplayPath(clip).toUtf8().constData(),
                         head.errorText.c_str());
            return 2;
        }
    }

    // Several clips are put in recording order and grouped into drives; one clip needs no
    // probe.
    QuietMediaLibraryLog();
    // A single clip becomes one trip holding just that path with zero start and end times, so
    // GroupClipFiles is not called.
    JoinedClips joined(clips.size() == 1 ? QVector<Trip>{Trip{{TripClip{clips.first()}}, 0, 0, {}}}
                                         : GroupClipFiles(clips));
    QFile out;
    // out wraps the process's stdout, so the writer's output and the fwrite/fprintf calls share
    // one stream; it is flushed before the stderr reports.
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    // Written as it is decoded: a clip whose size field is damaged can hold far more records
    // than memory.
    const bool ok = writer->Write(joined, out);
    out.flush();
    // The left-out counts are printed even when writing failed, so a partial run still reports
    // what it dropped.
    if (writer->leftOutPlaces > 0)
        std::fprintf(stderr, "rovana telemetry: %lld fixes at 0,0 or out of range left out\n",
                     static_cast<long long>(writer->leftOutPlaces));
    if (writer->leftOutUntimed > 0)
        std::fprintf(stderr, "rovana telemetry: %lld fixes without a time left out\n",
                     static_cast<long long>(writer->leftOutUntimed));
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(joined.error()));
        return 2;
    }
    return out.error() == QFileDevice::NoError ? 0 : 2;
}

} // namespace rovana::cli
