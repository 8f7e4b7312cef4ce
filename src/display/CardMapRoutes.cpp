/*
 * Turns a card's catalogue rows and clip tracks into the drives drawn on the card map, and maps a
 * point on the map back to a clip and second. LoadCardMap reads tracks through the cache in
 * batches taken in recording order. It groups the rows into trips with CardTrips, which fills in
 * unknown clip lengths from fix counts, and then builds coloured routes with BuildCardRoutes.
 * While reading, it hands partial results to a callback on a timer. Rows, trips and tracks are
 * joined by clip path through hash tables. ShowCardRoutesScript packs the routes into one page
 * call.
 */
#include "display/CardMapRoutes.h"

#include "display/RouteThinning.h"
#include "library/CardDrives.h"
#include "library/ClipCategory.h"
#include "library/ClipRowCache.h"
#include "library/TripGrouping.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace rovana {

const QStringList &CardRouteColours()
{
    // Strong colours that read on map tiles and on the plain background alike.
    static const QStringList colours{"#e6194b", "#3cb44b", "#4363d8", "#f58231", "#911eb4",
                                     "#42d4f4", "#f032e6", "#9a6324", "#000075", "#808000"};
    return colours;
}

std::vector<CardRoute> BuildCardRoutes(const QVector<Trip> &trips,
                                       const std::vector<TrackRef> &tracks)
{
    // QHash::insert replaces an existing key, so if two tracks share a path, the later one is
    // used.
    QHash<QString, TrackRef> byPath;
    for (const TrackRef &t : tracks)
        byPath.insert(t->path, t);
    std::vector<CardRoute> routes;
    for (const Trip &trip : trips) {
        CardRoute route;
        for (const TripClip &clip : trip.clips) {
            const TrackRef track = byPath.value(clip.path);
            // A clip with no track, or with a track holding no points, adds nothing; a trip left
            // with no clips gives no route.
            if (track && !track->points.empty())
                route.clips.push_back(track);
        }
        if (route.clips.empty())
            continue;
        const QStringList &colours = CardRouteColours();
        // The colour follows the route count, not the trip index, so skipped trips leave no gap;
        // the twelfth route (index 11) takes 11 % 10 = 1, "#3cb44b".
        route.colour = colours[int(routes.size() % colours.size())];
        // fromMSecsSinceEpoch gives local time, so the label shows the start in the computer's
        // time zone.
        route.label = QDateTime::fromMSecsSinceEpoch(trip.startMs)
                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        routes.push_back(std::move(route));
    }
    return routes;
}

QVector<Trip> CardTrips(const QVector<ClipRecord> &rows, const std::vector<TrackRef> &tracks)
{
    QHash<QString, TrackRef> byPath;
    for (const TrackRef &t : tracks)
        byPath.insert(t->path, t);
    QVector<TripClip> clips;
    clips.reserve(rows.size());
    for (const ClipRecord &row : rows) {
        TripClip clip = TripClipOf(row);
        const TrackRef track = byPath.value(row.path);
        // Only a negative (unknown) length is replaced: 90 fixes give 90000 ms, and the start is
        // recomputed because ClipStartMs takes the length.
        if (clip.lengthMs < 0 && track && track->fixCount > 0) {
            clip.lengthMs = qint64(track->fixCount) * 1000;
            clip.startMs = ClipStartMs(row.fileName, row.fileTimeMs, clip.lengthMs);
        }
        clips.push_back(clip);
    }
    return GroupTrips(clips);
}

std::optional<ClipMoment> MomentOnRoute(const CardRoute &route, double latitude, double longitude)
{
    std::optional<ClipMoment> best;
    for (const TrackRef &clip : route.clips) {
        const std::optional<Pass> pass = NearestPass(clip->points, latitude, longitude);
        // The strict comparison keeps the earlier clip on a tie; clips with no pass are skipped,
        // and an empty route yields nullopt.
        if (pass && (!best || pass->metres < best->metres))
            best = ClipMoment{clip->path, pass->seconds, pass->metres};
    }
    return best;
}

std::vector<ClipMoment> ClipsPassingNear(const std::vector<TrackRef> &tracks, double latitude,
                                         double longitude, double radiusMetres)
{
    // The pointers refer to the tracks' own point vectors and are built in the order of `tracks`,
    // so hit.track indexes `tracks` directly.
    std::vector<const std::vector<TrackPoint> *> points;
    points.reserve(tracks.size());
    for (const TrackRef &t : tracks)
        points.push_back(&t->points);
    std::vector<ClipMoment> moments;
    for (const PlaceHit &hit : TracksPassingNear(points, latitude, longitude, radiusMetres))
        moments.push_back({tracks[hit.track]->path, hit.pass.seconds, hit.pass.metres});
    return moments;
}

QString ShowCardRoutesScript(const std::vector<CardRoute> &routes, bool fit)
{
    QString script = QStringLiteral("ShowCardRoutes([");
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const CardRoute &r = routes[i];
        if (i)
            script += QLatin1Char(',');
        // Label and colour as JSON strings; the points as the route line's flat numbers.
        const QByteArray head = QJsonDocument(QJsonObject{{"label", r.label}, {"colour", r.colour}})
                                    .toJson(QJsonDocument::Compact);
        // Drops the closing brace so the points can be added inside the same object:
        // {"label":"…","colour":"…"} loses its "}", and the closing brace is added after the
        // points.
        script += QString::fromUtf8(head.left(head.size() - 1));
        std::vector<MapPoint> points;
        for (const TrackRef &clip : r.clips)
            for (const TrackPoint &p : clip->points)
                points.push_back({p.latitude, p.longitude});
        // AddRoutePointsScript writes "AddRoutePoints([...]);": its array is what is needed.
        const QString call = AddRoutePointsScript(ThinRoute(points, kCardRouteToleranceDegrees));
        // Keeps only the array: the "AddRoutePoints(" prefix and the trailing ");" (2 characters)
        // are cut off, leaving "[…]".
        script += QStringLiteral(",\"points\":") +
                  call.mid(int(qstrlen("AddRoutePoints(")),
                           call.size() - int(qstrlen("AddRoutePoints(")) - 2) +
                  QLatin1Char('}');
    }
    script += QStringLiteral("],%1);").arg(fit ? QStringLiteral("true") : QStringLiteral("false"));
    return script;
}

CardMapData LoadCardMap(const QString &cardRoot, ClipTrackCache &cache,
                        const std::function<void(const CardMapData &)> &soFar, int stepClips,
                        int everyMs)
{
    const QVector<ClipRecord> rows = CardTrackClips(cardRoot);
    QVector<int> byTime(rows.size());
    // An index order rather than a sorted copy; stable_sort keeps catalogue order for equal start
    // times, and the comparator recomputes TripClipOf on each comparison.
    std::iota(byTime.begin(), byTime.end(), 0);
    std::stable_sort(byTime.begin(), byTime.end(), [&rows](int a, int b) {
        return TripClipOf(rows[a]).startMs < TripClipOf(rows[b]).startMs;
    });
    QHash<QString, TrackRef> read;
    QVector<ClipRecord> readRows;
    QElapsedTimer sinceShown;
    sinceShown.start();
    // Zero or negative stepClips would never advance the loop, so at least one clip is read per
    // step.
    const int step = std::max(stepClips, 1);
    for (int first = 0; first < byTime.size(); first += step) {
        const int count = std::min<int>(step, int(byTime.size()) - first);
        QStringList paths;
        for (int i = first; i < first + count; ++i)
            paths.push_back(rows[byTime[i]].path);
        for (const TrackRef &t : cache.Tracks(paths))
            read.insert(t->path, t);
        for (int i = first; i < first + count; ++i)
            readRows.push_back(rows[byTime[i]]);
        // No partial result follows the last step, since the whole card is returned right after;
        // the timer runs from the start or from the last hand-over.
        if (soFar && first + count < byTime.size() && sinceShown.elapsed() >= everyMs) {
            CardMapData part;
            part.cardRoot = cardRoot;
            part.complete = false;
            part.clipsRead = first + count;
            part.clipCount = int(rows.size());
            // The partial tracks are in recording order because readRows is; the final result
            // below uses catalogue order instead.
            for (const ClipRecord &row : readRows)
                if (const TrackRef t = read.value(row.path))
                    part.tracks.push_back(t);
            part.routes = BuildCardRoutes(CardTrips(readRows, part.tracks), part.tracks);
            soFar(part);
            sinceShown.restart();
        }
    }
    // complete keeps its default of true here, which marks this as the whole card for the window.
    CardMapData data;
    data.cardRoot = cardRoot;
    data.clipsRead = data.clipCount = int(rows.size());
    // Rows the cache returned no track for are left out of data.tracks.
    for (const ClipRecord &row : rows)
        if (const TrackRef t = read.value(row.path))
            data.tracks.push_back(t);
    data.routes = BuildCardRoutes(CardTrips(rows, data.tracks), data.tracks);
    return data;
}

} // namespace rovana
