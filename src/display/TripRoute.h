#pragma once
// A trip's whole drive as the map and the G-sensor graph show it: the fixes of all its clips
// on the trip's timeline.
#include "display/MapScripts.h"
#include "library/PlaceSearch.h"
#include "library/Trip.h"
#include "telemetry/ClipTelemetry.h"

#include <optional>
#include <vector>

namespace rovana {

// A fix of the trip at its trip time (milliseconds from the trip's start).
struct TripFix
{
    qint64 tripMs = 0;
    MapPoint at;
    bool operator==(const TripFix &) const = default;
};

// The fixes of every clip joined in trip time; `clipTracks[i]` is the track of clip i of the
// trip (empty when unread or gone). Where clips overlap the earlier one plays on, so fixes of
// a later clip that do not come after the last fix taken are left out.
std::vector<TripFix> JoinTripRoute(const Trip &trip,
                                   const std::vector<std::vector<TrackPoint>> &clipTracks);

// How many fixes of the route lie at or before `tripMs` (the part already driven).
std::size_t DrivenCount(const std::vector<TripFix> &route, qint64 tripMs);

// The trip time where the route passes nearest `at` (between two fixes, in proportion);
// nothing when the route is empty.
std::optional<qint64> TripTimeNearest(const std::vector<TripFix> &route, const MapPoint &at);

// The G-sensor samples of every clip on the trip's timeline, in `slotCount` equal steps of the
// trip: each slot holds the sample of the clip playing at its time (a clip's samples spread
// evenly over its length), a zero sample where no clip with samples plays.
std::vector<GSensorSample>
JoinTripSamples(const Trip &trip, const std::vector<std::vector<GSensorSample>> &clipSamples,
                std::size_t slotCount);

} // namespace rovana
