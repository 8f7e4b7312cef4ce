/*
 * Builds the timeline an export stretch is cut from, and finds which of its clips a stretch
 * reaches. A trip's clip starts and lengths are turned from milliseconds into seconds from the
 * trip's start; a lone clip keeps no starts. ClipsReached chooses its method by whether the starts
 * line up with the clips: listed places, or lengths probed back to back.
 */
#include "export/ExportTimeline.h"

#include "library/TripTimeline.h"

#include <cmath>

namespace rovana {

ExportTimeline TripExportTimeline(const Trip &trip)
{
    ExportTimeline t;
    t.trip = true;
    // A trip is known by its first clip: a listing that finds more clips later keeps it.
    t.key = QStringLiteral("trip:") + (trip.clips.isEmpty() ? QString() : trip.clips.first().path);
    for (const TripClip &c : trip.clips) {
        t.clips << c.path;
        // Starts are counted from the trip's start, so the first clip usually sits at 0.
        t.starts.push_back((c.startMs - trip.startMs) / 1000.0);
        // An unknown length stays negative, and ClipsReached reads that as possibly reaching any
        // time.
        t.lengths.push_back(c.lengthMs < 0 ? -1.0 : c.lengthMs / 1000.0);
    }
    t.seconds = trip.lengthMs() / 1000.0;
    return t;
}

ExportTimeline ClipExportTimeline(const QString &clip, double clipSeconds)
{
    ExportTimeline t;
    t.key = clip;
    if (!clip.isEmpty())
        t.clips = QStringList{clip};
    t.seconds = clipSeconds;
    return t;
}

double TripSecondsAt(const Trip &trip, int clip, double clipSeconds)
{
    // A negative offset counts as the clip's start, and the offset is rounded to whole
    // milliseconds for TripTimeOf.
    return TripTimeOf(trip, {clip, std::llround(std::max(0.0, clipSeconds) * 1000)}) / 1000.0;
}

ReachedClips ClipsReached(const ExportTimeline &timeline, double from, double to,
                          const std::function<double(const QString &)> &probeSeconds)
{
    ReachedClips reached;
    // A lone clip has no starts, so its timeline takes this back-to-back path.
    if (timeline.starts.size() != size_t(timeline.clips.size())) {
        double end = 0;
        for (const QString &clip : timeline.clips) {
            // The first readable clip is always taken, because the check needs a clip already
            // listed. Example: lengths 60, 60, 60 and to = 90: after two clips end is 120, so two
            // are taken.
            if (!reached.clips.isEmpty() && end >= to)
                break;
            const double seconds = probeSeconds(clip);
            if (seconds <= 0)
                break;
            reached.clips << clip;
            end += seconds;
        }
        return reached;
    }
    for (qsizetype i = 0; i < timeline.clips.size(); ++i) {
        const double start = timeline.starts[i];
        const double length = i < qsizetype(timeline.lengths.size()) ? timeline.lengths[i] : -1;
        // A clip is skipped when it starts at or after `to`, or when its known end is at or before
        // `from`.
        if (start >= to || (length >= 0 && start + length <= from))
            continue;
        reached.clips << timeline.clips[i];
        reached.starts.push_back(start);
    }
    return reached;
}

} // namespace rovana
