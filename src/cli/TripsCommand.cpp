/*
 * Implements the `trips` command: it reads a card root and a format flag, then lists the drives
 * that CardTrips finds on the card. For each drive it computes the duration and the distance from
 * ReadTripDistanceKm and collects its clip paths. TSV lines are written as each trip is processed.
 * JSON objects are collected and written as one indented array after the loop.
 */
#include "cli/TripsCommand.h"

#include "cli/CardRootArgument.h"
#include "library/CardDrives.h"
#include "library/MediaProbe.h"
#include "library/TripFiles.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>

namespace rovana::cli {
namespace {

int usageError(const char *why)
{
    std::fprintf(stderr, "rovana trips: %s\nusage: rovana trips CARD_ROOT [--format tsv|json]\n",
                 why);
    return 2;
}

// QDateTime::fromMSecsSinceEpoch uses local time by default, so the text follows the machine's
// time zone setting.
QString timeText(qint64 ms, const QString &format)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(format);
}

void write(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

} // namespace

int TripsCommand(const QStringList &args)
{
    QString root, format = QStringLiteral("tsv");
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--format")) {
            if (++i >= args.size())
                return usageError("--format needs a value");
            format = args[i];
        } else if (arg.startsWith(QLatin1String("--format="))) {
            format = arg.mid(9);
        } else if (arg.startsWith(QLatin1String("--"))) {
            return usageError("unknown option");
        } else if (root.isEmpty()) {
            root = arg;
        } else {
            return usageError("more than one card root");
        }
    }
    if (root.isEmpty())
        return usageError("no card root given");
    // The format is checked only after the loop, so "--format xml" with no root reports the
    // missing root first.
    if (format != QLatin1String("tsv") && format != QLatin1String("json"))
        return usageError("--format must be tsv or json");
    if (!CardRootExists("trips", root))
        return 1;

    QuietMediaLibraryLog();
    const QVector<Trip> trips = CardTrips(DriveText(QDir(root).absolutePath()));
    QJsonArray all;
    for (const Trip &trip : trips) {
        const std::optional<double> km = ReadTripDistanceKm(trip);
        // The length is in milliseconds, so a 61500 ms trip gives 61.5 seconds, printed as
        // "61.500" in TSV.
        const double seconds = double(trip.lengthMs()) / 1000;
        QStringList paths;
        for (const TripClip &c : trip.clips)
            paths << c.path;
        if (format == QLatin1String("json")) {
            all.append(QJsonObject{
                {"start", timeText(trip.startMs, QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
                {"end", timeText(trip.endMs, QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
                {"seconds", seconds},
                {"clips", QJsonArray::fromStringList(paths)},
                {"km", km ? QJsonValue(std::round(*km * 1000) / 1000) : QJsonValue()},
            });
            continue;
        }
        // The km field stays even when it is empty, so every line keeps start, end, seconds and km
        // as its first four columns before the clip paths.
        const QString line =
            QStringList{timeText(trip.startMs, QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        timeText(trip.endMs, QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        QString::number(seconds, 'f', 3),
                        km ? QString::number(*km, 'f', 3) : QString()}
                .join(QLatin1Char('\t')) +
            QLatin1Char('\t') + paths.join(QLatin1Char('\t')) + QLatin1Char('\n');
        write(line.toUtf8());
    }
    if (format == QLatin1String("json"))
        write(QJsonDocument(all).toJson(QJsonDocument::Indented));
    // Exit code 2 when flushing stdout fails; a card with no trips prints nothing in TSV and "[]"
    // in JSON.
    return std::fflush(stdout) == 0 ? 0 : 2;
}

} // namespace rovana::cli
