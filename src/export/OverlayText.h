#pragma once
#include "export/ExportStretch.h"
#include "telemetry/ClipTelemetry.h"

#include <QSize>
#include <QString>
#include <vector>

namespace rovana {

// The text burned into an exported video for one second of a clip: the fix's date and
// time (UTC), the speed in the chosen unit and the position, e.g.
//   "2026-05-01 08:30:12 UTC   62 km/h   37.566500, 126.978000"
// Parts the fix does not know are left out or marked: no clock gives no date, the
// recorder's "no speed" value (300 km/h and more) gives "-- km/h", coordinates out of range
// give "no position". No fix at all (no telemetry, or past the end of the table) gives an
// empty text. A unit outside 0 to 2 counts as km/h.
QString OverlayLine(const GpsFix *fix, int speedUnit);

// One line of the overlay, shown from `start` to `end` seconds of the exported video.
struct OverlayEvent
{
    double start = 0;
    double end = 0;
    QString text;

    bool operator==(const OverlayEvent &) const = default;
};

// The overlay of a stretch: for each piece, one event per second of its clip it touches,
// holding that second's fix (fixes[s] for the second s of the clip). telemetry[i] is the
// telemetry of clip i (empty tables for a clip without any). Seconds with nothing to say
// give no event.
std::vector<OverlayEvent> OverlayEvents(const std::vector<StretchPiece> &pieces,
                                        const std::vector<ClipTelemetry> &telemetry, int speedUnit);

// The overlay as an ASS subtitle document for a picture of the given size: DejaVu Sans,
// white on a half-transparent box at the bottom left, sized to the picture so that a
// whole line fits its width.
QString OverlaySubtitleDocument(QSize picture, const std::vector<OverlayEvent> &events);

// "h:mm:ss.cc", the subtitle document's time, rounded to the centisecond.
QString SubtitleTime(double seconds);

} // namespace rovana
