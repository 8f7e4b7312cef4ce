#pragma once
#include <QString>
#include <optional>
#include <vector>

namespace rovana {

// One clip's part of an exported stretch: [from, to) in seconds of that clip, placed at
// outputStart seconds of the exported video.
struct StretchPiece
{
    int clip = 0;
    double from = 0;
    double to = 0;
    double outputStart = 0;

    bool operator==(const StretchPiece &) const = default;
};

// One clip on the timeline a stretch is marked on: where it starts (seconds from the
// timeline's start) and how long it lasts.
struct PlacedClip
{
    double start = 0;
    double seconds = 0;
};

// Clips of the given lengths back to back from 0.
std::vector<PlacedClip> BackToBack(const std::vector<double> &clipSeconds);

// Splits [from, to) of a timeline holding the clips at their places (in start order) into
// one piece per clip it touches; the export joins the pieces one after the other. Where
// clips overlap the earlier one plays on and the later takes over at its end; a gap
// between clips holds no picture and is left out. `to` beyond the last clip's end stops
// there; an empty list means the stretch holds nothing (from >= to, or from past the end).
std::vector<StretchPiece> SplitPlacedStretch(const std::vector<PlacedClip> &clips, double from,
                                             double to);

// The same over consecutive clips of the given lengths, counted from the first clip's start.
std::vector<StretchPiece> SplitStretch(const std::vector<double> &clipSeconds, double from,
                                       double to);

// The length of the pieces together.
double StretchSeconds(const std::vector<StretchPiece> &pieces);

// A time typed by the user: plain seconds ("75.5") or "m:ss" / "h:mm:ss" with optional
// fraction. Empty for anything else or a negative time.
std::optional<double> ParseStretchTime(const QString &text);
// "h:mm:ss.s" (tenths) of seconds, the way the dialog shows stretch times.
QString StretchTimeText(double seconds);

} // namespace rovana
