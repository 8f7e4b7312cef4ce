/*
 * Maps a position in the current clip of a trip to trip-wide time, seek-bar value, marks and
 * texts, and a bar value back to a clip and position, all through place_, which must hold a trip.
 * Player times divide by 1000 to give milliseconds, and negative positions count as 0.
 */
#include "playback/TripPlayback.h"

namespace rovana {

qint64 TripPlayback::TripMs(PlayerTime clipPosition) const
{
    return TripTimeOf(place_->trip, {place_->clip, std::max<PlayerTime>(clipPosition, 0) / 1000});
}

int TripPlayback::BarPosition(PlayerTime clipPosition, int barMax) const
{
    return TripBarPosition(place_->trip, TripMs(clipPosition), barMax);
}

QVector<SeekBar::Mark> TripPlayback::Marks(int barMax) const
{
    QVector<SeekBar::Mark> marks;
    for (const BarStretch &s : TripBarStretches(place_->trip, barMax))
        marks << SeekBar::Mark{s.from, s.to,
                               s.category == ClipCategory::Emergency ? QColor(230, 40, 40)
                                                                     : QColor(255, 160, 0)};
    return marks;
}

QString TripPlayback::TimeText(PlayerTime clipPosition) const
{
    return TripTimeText(TripMs(clipPosition), std::max<PlayerTime>(clipPosition, 0) / 1000);
}

QString TripPlayback::DurationText() const
{
    return QLatin1Char('/') + TripClockText(place_->trip.lengthMs());
}

TripPlayback::Landing TripPlayback::LandingAt(int barValue, int barMax) const
{
    const TripPoint point =
        TripPointAt(place_->trip, TripTimeAtBar(place_->trip, barValue, barMax));
    // The clip comes back relative to the current one: a point 1500 ms into clip 3 while clip 2
    // plays gives {1, 1500000}.
    return {point.clip - place_->clip, point.clipMs * 1000};
}

} // namespace rovana
