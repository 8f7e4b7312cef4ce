#pragma once
#include "export/ExportStretch.h"
#include "library/Trip.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace rovana {

// The timeline the stretch of a video export is marked on and cut from: the trip a clip is
// played in (its clips at their places in trip time, in trip order), or a clip played on
// its own followed by the next clips of its folder, back to back.
struct ExportTimeline
{
    // The same for every clip of one trip, so that marks stay while playback moves on to the
    // trip's next clip; a lone clip's path otherwise.
    QString key;
    bool trip = false;
    QStringList clips;
    // Trip: where each clip starts, in seconds from the trip's start. Empty: back to back.
    std::vector<double> starts;
    // Trip: each clip's length as listed (negative: not known). Empty for a lone clip.
    std::vector<double> lengths;
    // The timeline's length in seconds; <= 0 when not known.
    double seconds = 0;
};

ExportTimeline TripExportTimeline(const Trip &trip);
// `clipSeconds`: the clip's length (<= 0 not known); the timeline's length is the clip's,
// which is what the seek bar spans. Its clips are the clip alone: the folder is listed for
// the clips after it (ClipAndFollowing) only when an export is about to be set up.
ExportTimeline ClipExportTimeline(const QString &clip, double clipSeconds);

// The moment `clipSeconds` into the clip `clip` of the trip, in seconds of trip time.
double TripSecondsAt(const Trip &trip, int clip, double clipSeconds);

// The clips of the timeline that [from, to) reaches, with their starts when placed: what an
// export of that stretch reads. Back to back, clips are taken from the first until their
// lengths (`probeSeconds`) reach `to`, stopping before one that cannot be read (<= 0); a
// trip's clips by their listed places, a clip of unknown length kept as it may reach it.
struct ReachedClips
{
    QStringList clips;
    std::vector<double> starts; // empty: back to back
};
ReachedClips ClipsReached(const ExportTimeline &timeline, double from, double to,
                          const std::function<double(const QString &)> &probeSeconds);

} // namespace rovana
