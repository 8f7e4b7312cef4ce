#pragma once
#include "telemetry/ClipTelemetry.h"

#include <optional>
#include <vector>

namespace rovana {

// One position of a clip's track: where the car was `seconds` after the clip began.
struct TrackPoint
{
    double latitude = 0;
    double longitude = 0;
    double seconds = 0;
};

// The track of a clip's fixes (one record per second of clip): the fixes on the globe, each
// at its second. Fixes off the globe are left out; the time of the others is kept.
std::vector<TrackPoint> TrackFromFixes(const std::vector<GpsFix> &fixes);

// Where a track passes nearest a place.
struct Pass
{
    double metres = 0;  // the distance at the nearest point
    double seconds = 0; // the clip time there, between fixes where the line passes between
};

// Consecutive points further apart than this in clip time are not joined: the recorder lost
// its fix between them, and the straight line is not where the car went.
inline constexpr double kLongestJoinSeconds = 5;

// The nearest pass of a track by a place, along the lines between its points; nothing for
// a track without points. Longitudes are compared across the antimeridian.
std::optional<Pass> NearestPass(const std::vector<TrackPoint> &track, double latitude,
                                double longitude);

// Great-circle distance in metres (haversine on the mean Earth radius).
double DistanceMetres(double lat1, double lon1, double lat2, double lon2);

struct PlaceHit
{
    std::size_t track = 0; // index into the searched tracks
    Pass pass;
};

inline constexpr double kDefaultPlaceRadius = 50;

// The tracks passing within `radiusMetres` of a place, each once with its nearest pass, in
// the order of `tracks`.
std::vector<PlaceHit> TracksPassingNear(const std::vector<const std::vector<TrackPoint> *> &tracks,
                                        double latitude, double longitude, double radiusMetres);

} // namespace rovana
