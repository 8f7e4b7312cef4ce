/*
 * Cuts a marked stretch of a timeline into one piece per clip for an export, and turns stretch
 * times into text and back. BackToBack places clips end to end from 0. SplitPlacedStretch walks
 * the placed clips in order and takes from each the part of [from, to) that no earlier clip has
 * already covered. StretchSeconds adds up the pieces' lengths. ParseStretchTime and
 * StretchTimeText read a typed time and write a shown one.
 */
#include "export/ExportStretch.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace rovana {

std::vector<PlacedClip> BackToBack(const std::vector<double> &clipSeconds)
{
    std::vector<PlacedClip> placed;
    double start = 0;
    for (double seconds : clipSeconds) {
        placed.push_back({start, seconds});
        start += seconds;
    }
    return placed;
}

std::vector<StretchPiece> SplitPlacedStretch(const std::vector<PlacedClip> &clips, double from,
                                             double to)
{
    std::vector<StretchPiece> pieces;
    from = std::max(0.0, from);
    double playedTo = 0; // the latest end of the clips before: what an overlap leaves
    double output = 0;
    for (size_t i = 0; i < clips.size(); ++i) {
        const double clipStart = clips[i].start;
        const double clipEnd = clipStart + std::max(0.0, clips[i].seconds);
        // A piece starts at the latest of the mark, the clip's start and the end of the clips
        // before it. Example: clips {0, 10} and {8, 10}, from 5 to 15: clip 0 gives 5..10; clip 1
        // gets a = 10, b = 15, so 2..7 of that clip, placed at output 5.
        const double a = std::max({from, clipStart, playedTo});
        const double b = std::min(to, clipEnd);
        // This is updated even when the clip gives no piece, so a clip lying wholly before `from`
        // still covers its span for later clips.
        playedTo = std::max(playedTo, clipEnd);
        // Slivers under a millisecond come from rounded lengths, not from the user's marks.
        if (b - a > 1e-3) {
            pieces.push_back({static_cast<int>(i), a - clipStart, b - clipStart, output});
            // Output time grows only with the pieces taken, so a gap between clips adds nothing to
            // the exported video.
            output += b - a;
        }
    }
    return pieces;
}

std::vector<StretchPiece> SplitStretch(const std::vector<double> &clipSeconds, double from,
                                       double to)
{
    return SplitPlacedStretch(BackToBack(clipSeconds), from, to);
}

double StretchSeconds(const std::vector<StretchPiece> &pieces)
{
    double total = 0;
    for (const StretchPiece &p : pieces)
        total += p.to - p.from;
    return total;
}

std::optional<double> ParseStretchTime(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(?:(?:(\\d+):)?(\\d+):)?(\\d+(?:\\.\\d*)?)\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool clock = !m.captured(2).isEmpty();
    const double s = m.captured(3).toDouble();
    // In clock form the seconds must be under 60, and the minutes only when hours are given: "90"
    // is 90 s, "90:00" is 5400 s, "1:75" is refused. The pattern has no sign, so a negative time
    // never matches.
    if (clock && s >= 60)
        return std::nullopt;
    const double minutes = m.captured(2).toDouble();
    if (!m.captured(1).isEmpty() && minutes >= 60)
        return std::nullopt;
    return m.captured(1).toDouble() * 3600 + minutes * 60 + s;
}

QString StretchTimeText(double seconds)
{
    // The value is rounded to tenths before it is split, so a carry moves into the seconds: 59.96
    // becomes 600 tenths, shown as "0:01:00.0".
    const qint64 tenths = std::llround(std::max(0.0, seconds) * 10);
    const qint64 whole = tenths / 10;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

} // namespace rovana
