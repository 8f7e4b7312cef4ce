#pragma once
// A clip played as a part of its trip: the seek bar spans the whole trip, with the Event and
// Emergency stretches marked, and the time text gives the trip time and the clip's own.
#include "library/TripTimeline.h"
#include "playback/MediaPlayer.h"
#include "widgets/SeekBar.h"

#include <optional>

namespace rovana {

class TripPlayback
{
public:
    // The trip of the clip being opened; empty when it is played on its own.
    void Set(std::optional<TripPlace> place) { place_ = std::move(place); }
    bool Active() const { return place_.has_value(); }
    const TripPlace &Place() const { return *place_; }

    // Trip time of a position of the open clip, in milliseconds.
    qint64 TripMs(PlayerTime clipPosition) const;
    int BarPosition(PlayerTime clipPosition, int barMax) const;
    QVector<SeekBar::Mark> Marks(int barMax) const;
    // "hh:mm:ss (hh:mm:ss)": trip time, then the clip's own.
    QString TimeText(PlayerTime clipPosition) const;
    // "/hh:mm:ss": the trip's length.
    QString DurationText() const;
    // Where a bar position lands: a clip of the trip (an offset from the open one) and the
    // time in it.
    struct Landing
    {
        int clipOffset = 0;
        PlayerTime position = 0;
    };
    Landing LandingAt(int barValue, int barMax) const;

private:
    std::optional<TripPlace> place_;
};

} // namespace rovana
