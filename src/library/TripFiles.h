#pragma once
#include "library/Trip.h"

#include <QStringList>

namespace rovana {

// The trips of a card (root ending in "/"): its catalogue of all three folders, probed,
// then grouped. Reads the folders and probes the clips; no telemetry.
QVector<Trip> CardTrips(const QString &cardRoot);

// The trips of some clip files: each file's time and probed length, then grouped as a
// card's clips are (a file that cannot be probed counts as lasting no time).
QVector<Trip> GroupClipFiles(const QStringList &paths);

// The trip's length in kilometres along the GPS fixes of its clips, read in order as one
// track; empty when no clip holds a usable fix. Clips without telemetry are passed over.
std::optional<double> ReadTripDistanceKm(const Trip &trip);

} // namespace rovana
