#pragma once
#include "library/Trip.h"

namespace rovana {

// A moment of a trip as the player sees it: which clip, and the time in that clip.
struct TripPoint
{
    int clip = 0;
    qint64 clipMs = 0;
    friend bool operator==(const TripPoint &, const TripPoint &) = default;
};

// The clip and clip time at `tripMs` (milliseconds from the trip's start). Where clips
// overlap the earlier one plays on; a moment in a gap between clips is the start of the
// clip after it; moments before the start or past the end are clamped to the trip.
TripPoint TripPointAt(const Trip &trip, qint64 tripMs);

// The trip time of a clip time (the clip time clamped to the clip's length when known).
qint64 TripTimeOf(const Trip &trip, const TripPoint &point);

// Where the clip after `clip` takes over once `clip` has played to its end: at the clip time
// that continues the trip's time (0 unless the clips overlap).
qint64 HandOverClipMs(const Trip &trip, int clip);

// A marked stretch as positions of a seek bar from 0 to `barMax` spanning the whole trip.
struct BarStretch
{
    int from = 0;
    int to = 0;
    ClipCategory category = ClipCategory::Event;
    friend bool operator==(const BarStretch &, const BarStretch &) = default;
};
QVector<BarStretch> TripBarStretches(const Trip &trip, int barMax);

// The seek bar position of a trip time and back (rounded to the nearest).
int TripBarPosition(const Trip &trip, qint64 tripMs, int barMax);
qint64 TripTimeAtBar(const Trip &trip, int position, int barMax);

// "hh:mm:ss" of a time in milliseconds (whole seconds, rounded down).
QString TripClockText(qint64 ms);
// The time text of a trip being played: trip time, then the clip's own time in brackets,
// e.g. "00:12:05 (00:01:05)".
QString TripTimeText(qint64 tripMs, qint64 clipMs);

} // namespace rovana
