/*
 * Builds trips from a card's folders or from loose file paths, and measures a trip's length along
 * its GPS fixes. Loose files become catalogue rows from their file info and a cached probe, then
 * go through the same grouping as a card's rows. For the distance, every clip's telemetry is read
 * into one shared TrackLength, so the track runs on across clip boundaries.
 */
#include "library/TripFiles.h"
#include "platform/FileNameBytes.h"

#include "library/ClipFolderScan.h"
#include "library/MediaProbe.h"
#include "library/ProbeCache.h"
#include "library/TripGrouping.h"
#include "telemetry/TelemetryReader.h"
#include "telemetry/TrackDistance.h"

#include <QFile>
#include <QFileInfo>

namespace rovana {

QVector<Trip> CardTrips(const QString &cardRoot)
{
    return GroupClipRecords(ListClipCatalogue(cardRoot, ClipCategory::All));
}

QVector<Trip> GroupClipFiles(const QStringList &paths)
{
    QVector<ClipRecord> records;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        ClipRecord r;
        r.fileName = info.fileName();
        r.path = info.absoluteFilePath();
        r.size = info.size();
        r.fileTimeMs = info.lastModified().toMSecsSinceEpoch();
        const ProbeAnswer answer = ProbeClipCached(ProbeKeyOf(r));
        r.info = answer.info;
        r.lengthMs = answer.lengthMs;
        // This is set even when the probe could not read the file; lengthMs then stays -1 and the
        // clip lasts no time in its trip.
        r.infoKnown = true;
        records << r;
    }
    return GroupClipRecords(records);
}

std::optional<double> ReadTripDistanceKm(const Trip &trip)
{
    TrackLength length;
    for (const TripClip &clip : trip.clips)
        ReadClipTelemetry(PathToBytes(clip.path).toStdString(), length);
    // No usable fix in any clip gives an empty result rather than 0 km, so the caller can tell
    // "unmeasurable" from "did not move".
    if (length.usableFixes == 0)
        return std::nullopt;
    return length.km;
}

} // namespace rovana
