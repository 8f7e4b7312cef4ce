#pragma once
#include "library/ClipRecord.h"
#include "library/PlaceSearch.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>
#include <vector>

namespace rovana {

// A clip's track as read from its telemetry, with the file state it was read from.
struct ClipTrack
{
    QString path;
    qint64 size = -1;
    qint64 modifiedMs = 0;
    std::vector<TrackPoint> points;
    int fixCount = 0;                    // records read, on the globe or not: one a second of clip
    std::optional<FixTime> firstFixTime; // the clock of the first fix that carried one
};

// Clip tracks remembered by path, file size and modification time, so looking again at an
// unchanged card reads nothing; a file changed since is read again. Safe to use from several
// threads at once.
class ClipTrackCache
{
public:
    static constexpr int kTrackReaders = 8;

    // The clip's track, read when not remembered or when the file changed; nothing when the
    // file is gone. A file that is not a recorder clip gives a track without points.
    std::shared_ptr<const ClipTrack> Track(const QString &path);

    // The tracks of `paths`, in order, read by kTrackReaders threads at once (files the
    // cache holds unchanged cost a stat each); gone files are left out.
    std::vector<std::shared_ptr<const ClipTrack>> Tracks(const QStringList &paths);

    void Clear();

    // The one cache of the process, shared by the card map and the place search.
    static ClipTrackCache &Shared();

private:
    QMutex mutex_;
    QHash<QString, std::shared_ptr<const ClipTrack>> tracks_;
};

// The clips of a card that can carry telemetry (AVI files of Normal/, Event/, Emergency/),
// in the catalogue's order, as listed rows (no probe).
QVector<ClipRecord> CardTrackClips(const QString &cardRoot);
QStringList CardTrackClipPaths(const QString &cardRoot);

} // namespace rovana
