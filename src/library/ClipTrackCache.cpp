/*
 * Reads clip telemetry into tracks and remembers each one by path, keeping it while the file's
 * size and modification time stay the same. Tracks fans paths out to a fixed-size pool that calls
 * Track concurrently. mutex_ is held only for the lookup and the insert, never while a file is
 * read. CardTrackClips lists a card's category folders through ClipRowCache and keeps the AVI
 * rows.
 */
#include "library/ClipTrackCache.h"
#include "platform/FileNameBytes.h"

#include "library/CardDrives.h"
#include "library/ClipCategory.h"
#include "library/ClipRowCache.h"
#include "telemetry/TelemetryReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

namespace rovana {

std::shared_ptr<const ClipTrack> ClipTrackCache::Track(const QString &path)
{
    const QFileInfo info(path);
    // A path that is not a regular file, such as a gone file or a folder, gives nullptr, which
    // Tracks drops.
    if (!info.isFile())
        return nullptr;
    const qint64 size = info.size();
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    {
        QMutexLocker lock(&mutex_);
        const auto found = tracks_.constFind(path);
        // A remembered track counts only when both size and modification time match the stat just
        // taken; otherwise the file is read again and the new track replaces the old one.
        if (found != tracks_.constEnd() && (*found)->size == size &&
            (*found)->modifiedMs == modified)
            return *found;
    }
    // The file is read outside the lock, so two threads asking for the same path at once may both
    // read it; the later insert wins.
    auto track = std::make_shared<ClipTrack>();
    track->path = path;
    track->size = size;
    track->modifiedMs = modified;
    ClipTelemetry telemetry;
    // A failed read still stores a track with no points and fixCount 0, so that file is not read
    // again until it changes.
    if (ReadClipTelemetry(PathToBytes(path).toStdString(), telemetry).ok()) {
        track->points = TrackFromFixes(telemetry.fixes);
        track->fixCount = int(telemetry.fixes.size());
        // firstFixTime comes from the first fix whose fixTime is set, even when earlier fixes lack
        // one.
        for (const GpsFix &fix : telemetry.fixes)
            if (fix.fixTime) {
                track->firstFixTime = fix.fixTime;
                break;
            }
    }
    QMutexLocker lock(&mutex_);
    tracks_.insert(path, track);
    return track;
}

std::vector<std::shared_ptr<const ClipTrack>> ClipTrackCache::Tracks(const QStringList &paths)
{
    // Reading a clip's track is mostly waiting for the card: more reads under way than there
    // are cores keep a card reader (and a network share) busy.
    static QThreadPool readers;
    // The static initialiser sets the thread count once, on the first call.
    static const bool sized = (readers.setMaxThreadCount(kTrackReaders), true);
    (void)sized;
    // blockingMapped returns once every path is read and keeps the order of paths in its result.
    const QList<std::shared_ptr<const ClipTrack>> read = QtConcurrent::blockingMapped(
        &readers, paths, [this](const QString &path) { return Track(path); });
    std::vector<std::shared_ptr<const ClipTrack>> tracks;
    tracks.reserve(read.size());
    // Null tracks are skipped, so the result can be shorter than paths.
    for (const auto &t : read)
        if (t)
            tracks.push_back(t);
    return tracks;
}

void ClipTrackCache::Clear()
{
    QMutexLocker lock(&mutex_);
    tracks_.clear();
}

ClipTrackCache &ClipTrackCache::Shared()
{
    static ClipTrackCache cache;
    return cache;
}

QVector<ClipRecord> CardTrackClips(const QString &cardRoot)
{
    QVector<ClipRecord> clips;
    // Each folder name is appended directly to the card root's drive text.
    const QString root = DriveText(QDir(cardRoot).absolutePath());
    for (const QString &folder : CategoryFolders(ClipCategory::All))
        for (const ClipRecord &row : ClipRowCache::ListOnce(root + folder))
            if (row.fileName.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive))
                clips.push_back(row);
    return clips;
}

QStringList CardTrackClipPaths(const QString &cardRoot)
{
    QStringList paths;
    for (const ClipRecord &row : CardTrackClips(cardRoot))
        paths.push_back(row.path);
    return paths;
}

} // namespace rovana
