#pragma once
#include "library/ClipCategory.h"

#include <QString>
#include <QVector>
#include <algorithm>
#include <optional>

namespace rovana {

// One clip as a trip holds it. Times are milliseconds since 1970 of the recorder's wall
// clock read as local time, the same reading as the file times of the card.
struct TripClip
{
    QString path;
    ClipCategory category = ClipCategory::Normal; // the folder the clip was listed from
    qint64 startMs = 0;
    qint64 lengthMs = -1; // -1: the probe has not told (the clip then counts as lasting no time)

    qint64 endMs() const { return startMs + std::max<qint64>(lengthMs, 0); }
};

// A stretch of a trip recorded into the Event or Emergency folder, in trip time (milliseconds
// from the trip's start).
struct TripStretch
{
    qint64 fromMs = 0;
    qint64 toMs = 0;
    ClipCategory category = ClipCategory::Event;
    friend bool operator==(const TripStretch &, const TripStretch &) = default;
};

// A drive: clips recorded back to back, in start order.
struct Trip
{
    QVector<TripClip> clips;
    qint64 startMs = 0;
    qint64 endMs = 0; // the latest end of its clips
    // From the GPS fixes of its clips, once they have been read.
    std::optional<double> distanceKm;

    qint64 lengthMs() const { return endMs - startMs; }
    // Every clip's length is known.
    bool lengthsKnown() const;
    // The Event and Emergency clips as stretches of the trip; clips of one category that
    // follow each other make one stretch.
    QVector<TripStretch> MarkedStretches() const;
};

// A trip and one of its clips (its index in the trip).
struct TripPlace
{
    Trip trip;
    int clip = 0;
};

} // namespace rovana
