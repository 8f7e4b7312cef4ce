#pragma once
#include "library/ClipRecord.h"
#include "library/Trip.h"

#include <optional>

namespace rovana {

// A clip belongs to the trip before it when it starts at most this long after that trip ends.
inline constexpr qint64 kTripGapMs = 10000;

// The recorder time in a clip name of the form "YYYYMMDD_HHMMSS_…", as milliseconds since
// 1970 read as local time; empty when the name does not start that way or the fields do not
// make a valid date and time.
std::optional<qint64> ClipNameStartMs(const QString &fileName);

// Where a clip starts: the time in its name, else its file time (when the recorder closed
// it) minus its length; a clip of unknown length (-1) then starts at its file time.
qint64 ClipStartMs(const QString &fileName, qint64 fileTimeMs, qint64 lengthMs);

// The category of a clip by the card folder it lies in ("…/Event/NAME"); Normal otherwise.
ClipCategory ClipCategoryOfPath(const QString &path);

// A catalogue row as a trip clip: start from name or file time, length from the probe.
TripClip TripClipOf(const ClipRecord &record);

// Groups clips into trips: the clips in start order (equal starts by path), each joining the
// trip before it while it starts no later than `maxGapMs` after that trip's end. Reads no
// file; every clip ends up in exactly one trip, and the trips come in start order.
QVector<Trip> GroupTrips(QVector<TripClip> clips, qint64 maxGapMs = kTripGapMs);

// The trips of catalogue rows (any folders, any order).
QVector<Trip> GroupClipRecords(const QVector<ClipRecord> &records);

} // namespace rovana
