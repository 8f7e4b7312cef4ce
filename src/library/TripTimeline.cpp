/*
 * Converts between trip time (milliseconds from trip.startMs), the player's clip-and-offset
 * position, and seek-bar positions, and formats times as text. Clips are walked in start order, so
 * where they overlap the earlier clip is found first.
 */
#include "library/TripTimeline.h"

#include <cmath>

namespace rovana {

TripPoint TripPointAt(const Trip &trip, qint64 tripMs)
{
    if (trip.clips.isEmpty())
        return {};
    const qint64 at = trip.startMs + std::max<qint64>(tripMs, 0);
    for (int i = 0; i < trip.clips.size(); ++i) {
        const TripClip &c = trip.clips[i];
        // A gap before clip i maps to that clip's start.
        if (at < c.startMs)
            return {i, 0}; // in the gap before this clip
        if (at < c.endMs())
            return {i, at - c.startMs};
    }
    const int last = int(trip.clips.size()) - 1;
    // Past every end the point is the last clip at its length; an unknown length gives 0.
    return {last, std::max<qint64>(trip.clips[last].lengthMs, 0)};
}

qint64 TripTimeOf(const Trip &trip, const TripPoint &point)
{
    if (point.clip < 0 || point.clip >= trip.clips.size())
        return 0;
    const TripClip &c = trip.clips[point.clip];
    qint64 clipMs = std::max<qint64>(point.clipMs, 0);
    // With an unknown length the clip time is not capped.
    if (c.lengthMs >= 0)
        clipMs = std::min(clipMs, c.lengthMs);
    return c.startMs + clipMs - trip.startMs;
}

qint64 HandOverClipMs(const Trip &trip, int clip)
{
    if (clip < 0 || clip + 1 >= trip.clips.size())
        return 0;
    const TripClip &next = trip.clips[clip + 1];
    // A clip ending at 60000 and a next clip starting at 55000 give 5000; a gap or a clip ending
    // exactly at the next start gives 0.
    return std::max<qint64>(trip.clips[clip].endMs() - next.startMs, 0);
}

int TripBarPosition(const Trip &trip, qint64 tripMs, int barMax)
{
    const qint64 length = trip.lengthMs();
    if (length <= 0 || barMax <= 0)
        return 0;
    const qint64 t = std::clamp<qint64>(tripMs, 0, length);
    // A 120000 ms trip on a bar of 1000 puts trip time 30000 at 250.
    return int(std::llround(double(t) * barMax / double(length)));
}

qint64 TripTimeAtBar(const Trip &trip, int position, int barMax)
{
    if (barMax <= 0)
        return 0;
    const int p = std::clamp(position, 0, barMax);
    // The inverse of TripBarPosition: position 250 on a bar of 1000 of a 120000 ms trip gives
    // 30000. A trip of zero length gives 0.
    return std::llround(double(p) * double(trip.lengthMs()) / barMax);
}

QVector<BarStretch> TripBarStretches(const Trip &trip, int barMax)
{
    QVector<BarStretch> out;
    for (const TripStretch &s : trip.MarkedStretches())
        out << BarStretch{TripBarPosition(trip, s.fromMs, barMax),
                          TripBarPosition(trip, s.toMs, barMax), s.category};
    return out;
}

QString TripClockText(qint64 ms)
{
    // Negative times show as 00:00:00, and hours do not wrap at 24: 90061000 ms gives "25:01:01".
    const qint64 s = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString TripTimeText(qint64 tripMs, qint64 clipMs)
{
    return TripClockText(tripMs) + QStringLiteral(" (") + TripClockText(clipMs) + QLatin1Char(')');
}

} // namespace rovana
