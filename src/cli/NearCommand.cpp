/*
 * Implements the `near` command: it parses a card root, a latitude and a longitude, plus optional
 * radius and format flags. It loads the card's clip tracks through the shared ClipTrackCache and
 * asks TracksPassingNear for the passes within the radius. Each hit is printed as a tab-separated
 * line or as an indented JSON array. Hits refer to tracks by index, so the pointer list is built
 * in the same order as the tracks.
 */
#include "cli/NearCommand.h"

#include "cli/CardRootArgument.h"
#include "library/ClipTrackCache.h"
#include "library/PlaceSearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>

namespace rovana::cli {
namespace {

int usageError(const char *why)
{
    std::fprintf(stderr,
                 "rovana near: %s\nusage: rovana near CARD_ROOT LAT LON [--radius M] "
                 "[--format tsv|json]\n",
                 why);
    return 2;
}

void write(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

} // namespace

int NearCommand(const QStringList &args)
{
    QStringList positional;
    double radius = kDefaultPlaceRadius;
    QString format = QStringLiteral("tsv");
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--radius")) {
            bool ok = false;
            // When --radius is the last argument, radius becomes 0 and ok stays false, so the
            // check below gives a usage error. Values such as "inf" or "-5" are refused by the
            // isfinite and positive checks.
            radius = i + 1 < args.size() ? args[++i].toDouble(&ok) : 0;
            if (!ok || !std::isfinite(radius) || radius <= 0)
                return usageError("--radius needs a distance in metres above 0");
        } else if (arg == QLatin1String("--format")) {
            format = i + 1 < args.size() ? args[++i] : QString();
            if (format != QLatin1String("tsv") && format != QLatin1String("json"))
                return usageError("--format must be tsv or json");
        } else if (arg.startsWith(QLatin1String("--"))) {
            return usageError("unknown option");
        } else {
            positional.push_back(arg);
        }
    }
    // Flags may sit anywhere; exactly three bare arguments are required, in the order root,
    // latitude, longitude.
    if (positional.size() != 3)
        return usageError("CARD_ROOT, LAT and LON are needed");
    bool latOk = false, lonOk = false;
    const double lat = positional[1].toDouble(&latOk);
    const double lon = positional[2].toDouble(&lonOk);
    // The ranges are written as negated conditions, so a NaN value also fails them.
    if (!latOk || !lonOk || !(lat >= -90 && lat <= 90) || !(lon >= -180 && lon <= 180))
        return usageError("LAT must be -90 to 90 and LON -180 to 180 degrees");
    if (!CardRootExists("near", positional[0]))
        return 1;

    // Cardinality: each element of points is the address of the matching track's point vector, so
    // h.track indexes tracks directly.
    const auto tracks = ClipTrackCache::Shared().Tracks(CardTrackClipPaths(positional[0]));
    std::vector<const std::vector<TrackPoint> *> points;
    for (const auto &t : tracks)
        points.push_back(&t->points);
    const std::vector<PlaceHit> hits = TracksPassingNear(points, lat, lon, radius);

    if (format == QLatin1String("json")) {
        QJsonArray list;
        for (const PlaceHit &h : hits)
            list.append(QJsonObject{{"path", tracks[h.track]->path},
                                    {"seconds", std::round(h.pass.seconds * 10) / 10},
                                    {"metres", std::round(h.pass.metres * 10) / 10}});
        // JSON output returns without a final fflush; the TSV path below also relies on normal
        // exit to flush stdout.
        write(QJsonDocument(list).toJson(QJsonDocument::Indented));
        return 0;
    }
    for (const PlaceHit &h : hits)
        write(QStringLiteral("%1\t%2\t%3\n")
                  .arg(tracks[h.track]->path)
                  .arg(h.pass.seconds, 0, 'f', 1)
                  .arg(h.pass.metres, 0, 'f', 1)
                  .toUtf8());
    return 0;
}

} // namespace rovana::cli
