#pragma once
// Positions of a track that can be drawn or measured, and the length of a track.
#include "telemetry/ClipTelemetry.h"

#include <vector>

namespace rovana {

// A fix names a place on earth: finite, latitude within ±90, longitude within ±180, and not
// 0,0 (what the recorder stores before its receiver has a position).
bool HasUsablePosition(const GpsFix &fix);

// Great-circle distance in kilometres between two positions (mean earth radius).
double DistanceKm(const GpsFix &a, const GpsFix &b);

// The length of the track through the usable fixes, in order, in kilometres.
double TrackDistanceKm(const std::vector<GpsFix> &fixes);

} // namespace rovana
