#pragma once
// Positions of a track that can be drawn or measured, and the length of a track.
#include "telemetry/ClipTelemetry.h"
#include "telemetry/TelemetrySink.h"

#include <vector>

namespace rovana {

// A fix names a place on earth: finite, latitude within ±90, longitude within ±180, and not
// 0,0 (what the recorder stores before its receiver has a position).
bool HasUsablePosition(const GpsFix &fix);

// Great-circle distance in kilometres between two positions (mean earth radius).
double DistanceKm(const GpsFix &a, const GpsFix &b);

// Initial great-circle course from a to b in degrees clockwise from north, 0 to below 360.
double CourseDegrees(const GpsFix &a, const GpsFix &b);

// Measures a track as its fixes arrive: the length through the usable fixes, in order. Fed
// several clips in turn, it measures them as one track.
class TrackLength final : public TelemetrySink
{
public:
    void fix(const GpsFix &f) override;
    void sample(const GSensorSample &) override {}

    double km = 0;
    int64_t usableFixes = 0;

private:
    GpsFix last_;
};

// The length of the track through the usable fixes, in order, in kilometres.
double TrackDistanceKm(const std::vector<GpsFix> &fixes);

} // namespace rovana
