/*
 * Joins the per-clip GPS tracks and G-sensor samples into trip-wide data timed in milliseconds
 * since the trip's start, and maps between trip time and a place on the route. JoinTripRoute
 * builds the route that DrivenCount searches by time and TripTimeNearest searches by place.
 * JoinTripSamples resamples all clips into a fixed count of evenly spaced slots for the graph.
 */
#include "display/TripRoute.h"

#include "library/TripTimeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rovana {

std::vector<TripFix> JoinTripRoute(const Trip &trip,
                                   const std::vector<std::vector<TrackPoint>> &clipTracks)
{
    std::vector<TripFix> route;
    // Only clips present in both lists are joined; extra entries on either side are ignored.
    const std::size_t clips = std::min<std::size_t>(trip.clips.size(), clipTracks.size());
    for (std::size_t c = 0; c < clips; ++c) {
        const qint64 clipStart = trip.clips[int(c)].startMs - trip.startMs;
        for (const TrackPoint &p : clipTracks[c]) {
            const qint64 tripMs = clipStart + std::llround(p.seconds * 1000.0);
            // A fix not later than the last one kept is dropped. This keeps the route strictly
            // increasing in tripMs, which the binary search in DrivenCount needs; fixes of a clip
            // that overlaps the previous one in time are lost.
            if (!route.empty() && tripMs <= route.back().tripMs)
                continue;
            route.push_back({tripMs, {p.latitude, p.longitude}});
        }
    }
    return route;
}

std::size_t DrivenCount(const std::vector<TripFix> &route, qint64 tripMs)
{
    // upper_bound finds the first fix later than tripMs: 0 before the first fix, route.size()
    // after the last.
    return std::size_t(std::upper_bound(route.begin(), route.end(), tripMs,
                                        [](qint64 t, const TripFix &f) { return t < f.tripMs; }) -
                       route.begin());
}

std::optional<qint64> TripTimeNearest(const std::vector<TripFix> &route, const MapPoint &at)
{
    if (route.empty())
        return std::nullopt;
    // Longitude degrees shrink towards the poles; scaled so distances compare as on the ground.
    const double xScale = std::cos(at.latitude * M_PI / 180.0);
    double best = std::numeric_limits<double>::infinity();
    qint64 bestMs = route.front().tripMs;
    auto consider = [&](const TripFix &a, const TripFix &b) {
        const double dx = (b.at.longitude - a.at.longitude) * xScale;
        const double dy = b.at.latitude - a.at.latitude;
        const double px = (at.longitude - a.at.longitude) * xScale;
        const double py = at.latitude - a.at.latitude;
        const double length2 = dx * dx + dy * dy;
        // t places the click's projection on the segment, clamped to its ends; a zero-length
        // segment uses t = 0, so the distance is measured to point a.
        const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
        const double ex = px - t * dx;
        const double ey = py - t * dy;
        const double d = ex * ex + ey * ey;
        if (d < best) {
            best = d;
            // The time is interpolated along the segment: fixes at 10000 and 12000 ms with t =
            // 0.25 give 10500 ms.
            bestMs = a.tripMs + std::llround(t * double(b.tripMs - a.tripMs));
        }
    };
    // A lone fix forms no segment, so it is measured as a point; the loop below then runs zero
    // times.
    if (route.size() == 1)
        consider(route.front(), route.front());
    for (std::size_t i = 1; i < route.size(); ++i) {
        // A stretch without fixes is no line the car drove along; its ends still count.
        if (route[i].tripMs - route[i - 1].tripMs > std::llround(kLongestJoinSeconds * 1000)) {
            consider(route[i - 1], route[i - 1]);
            consider(route[i], route[i]);
        } else {
            consider(route[i - 1], route[i]);
        }
    }
    return bestMs;
}

std::vector<GSensorSample>
JoinTripSamples(const Trip &trip, const std::vector<std::vector<GSensorSample>> &clipSamples,
                std::size_t slotCount)
{
    // The result always holds slotCount entries; a slot that finds no sample keeps a
    // default-constructed one.
    std::vector<GSensorSample> joined(slotCount);
    const qint64 length = trip.lengthMs();
    if (slotCount == 0 || length <= 0 || trip.clips.isEmpty())
        return joined;
    for (std::size_t s = 0; s < slotCount; ++s) {
        // Each slot reads the middle of its stretch: a 4000 ms trip with 4 slots reads slot 1 at
        // 1500 ms.
        const qint64 tripMs = qint64((double(s) + 0.5) * double(length) / double(slotCount));
        const TripPoint point = TripPointAt(trip, tripMs);
        if (std::size_t(point.clip) >= clipSamples.size())
            continue;
        const TripClip &clip = trip.clips[point.clip];
        const std::vector<GSensorSample> &samples = clipSamples[std::size_t(point.clip)];
        const qint64 clipMs = trip.startMs + tripMs - clip.startMs;
        // Skips slots whose time falls in a clip with no samples, an unknown length, or outside
        // the clip's own span.
        if (samples.empty() || clip.lengthMs <= 0 || clipMs < 0 || clipMs >= clip.lengthMs)
            continue;
        // The index is the slot's share of the clip: clipMs 30000 of a 60000 ms clip with 600
        // samples picks sample 300, and clipMs below lengthMs keeps it below samples.size().
        joined[s] = samples[std::size_t(clipMs * qint64(samples.size()) / clip.lengthMs)];
    }
    return joined;
}

} // namespace rovana
