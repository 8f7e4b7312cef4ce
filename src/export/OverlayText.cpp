/*
 * Turns per-second GPS fixes into the text burned into an exported video, as an ASS subtitle
 * document. OverlayLine formats one fix. OverlayEvents walks each stretch piece one clip second at
 * a time, looks up that second's fix and places the second on the output timeline.
 * OverlaySubtitleDocument sizes a style to the picture and writes one dialogue line per event,
 * with times from SubtitleTime.
 */
#include "export/OverlayText.h"

#include "display/SpeedUnit.h"
#include "telemetry/FixTime.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace rovana {
namespace {
// The recorder stores speeds from this value on when it knows none.
constexpr int32_t noSpeedKmh = 300;

QString coordinate(double degrees)
{
    // Six decimals are kept for each coordinate.
    return QString::number(degrees, 'f', 6);
}
} // namespace

QString OverlayLine(const GpsFix *fix, int speedUnit)
{
    if (!fix)
        return {};
    // Any unit outside the known range falls back to km/h.
    if (speedUnit < SpeedKmh || speedUnit > SpeedKnots)
        speedUnit = SpeedKmh;
    QStringList parts;
    if (fix->fixTime) {
        const CalendarTime t = CalendarFromFixTime(*fix->fixTime);
        parts << QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d UTC", t.year, t.month, t.day,
                                   t.hour, t.minute, t.second);
    }
    const QString unit = SpeedUnitLabel(speedUnit);
    // Negative speeds are shown as unknown too, just like the recorder's "no speed" values.
    if (fix->speedKmh >= noSpeedKmh || fix->speedKmh < 0)
        parts << QStringLiteral("-- ") + unit;
    else
        parts << QString::number(*SpeedDisplayValue(fix->speedKmh, speedUnit)) + QLatin1Char(' ') +
                     unit;
    // NaN coordinates fail these comparisons as well, so they also give "no position".
    const bool valid = fix->latitude >= -90 && fix->latitude <= 90 && fix->longitude >= -180 &&
                       fix->longitude <= 180;
    parts << (valid ? coordinate(fix->latitude) + QStringLiteral(", ") + coordinate(fix->longitude)
                    : QStringLiteral("no position"));
    // The parts are joined with three spaces, as in the header's example.
    return parts.join(QStringLiteral("   "));
}

std::vector<OverlayEvent> OverlayEvents(const std::vector<StretchPiece> &pieces,
                                        const std::vector<ClipTelemetry> &telemetry, int speedUnit)
{
    std::vector<OverlayEvent> events;
    for (const StretchPiece &piece : pieces) {
        // A piece whose clip has no telemetry entry gets no fixes, so none of its seconds gives an
        // event.
        const std::vector<GpsFix> *fixes = piece.clip < static_cast<int>(telemetry.size())
                                               ? &telemetry[piece.clip].fixes
                                               : nullptr;
        // The loop starts at the whole second that holds piece.from. Example: piece 2.5..4.2 at
        // output 10 gives 10..10.5 (second 2), 10.5..11.5 (second 3) and 11.5..11.7 (second 4).
        for (auto s = static_cast<qint64>(std::floor(piece.from)); s < piece.to; ++s) {
            const GpsFix *fix =
                fixes && s >= 0 && s < static_cast<qint64>(fixes->size()) ? &(*fixes)[s] : nullptr;
            const QString text = OverlayLine(fix, speedUnit);
            if (text.isEmpty())
                continue;
            const double start = std::max<double>(s, piece.from) - piece.from + piece.outputStart;
            const double end = std::min<double>(s + 1, piece.to) - piece.from + piece.outputStart;
            events.push_back({start, end, text});
        }
    }
    return events;
}

QString SubtitleTime(double seconds)
{
    // Time is rounded to centiseconds first: 3725.456 s becomes 372546 cs, written "1:02:05.46".
    const qint64 cs = std::llround(std::max(0.0, seconds) * 100);
    return QString::asprintf("%lld:%02lld:%02lld.%02lld", cs / 360000, cs / 6000 % 60,
                             cs / 100 % 60, cs % 100);
}

QString OverlaySubtitleDocument(QSize picture, const std::vector<OverlayEvent> &events)
{
    // Height and width are held to at least 1 so the script's PlayRes values stay positive.
    const int height = std::max(picture.height(), 1);
    // A line of about 60 characters fits the width; a 18th of the height reads well.
    const int fontSize = std::max(10, std::min(height / 18, std::max(picture.width(), 1) / 36));
    const int margin = std::max(4, fontSize / 2);
    QString doc = QStringLiteral("[Script Info]\n"
                                 "ScriptType: v4.00+\n"
                                 "PlayResX: %1\n"
                                 "PlayResY: %2\n"
                                 "WrapStyle: 2\n"
                                 "ScaledBorderAndShadow: yes\n\n")
                      .arg(std::max(picture.width(), 1))
                      .arg(height);
    // BorderStyle 3 draws an opaque box behind the text, readable on any picture; colours
    // are &HAABBGGRR with AA the transparency.
    doc += QStringLiteral(
               "[V4+ Styles]\n"
               "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
               "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, "
               "Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
               "MarginV, Encoding\n"
               "Style: Fix,DejaVu Sans,%1,&H00FFFFFF,&H00FFFFFF,&H60000000,&H60000000,0,0,0,0,"
               "100,100,0,0,3,%2,0,1,%3,%3,%3,1\n\n"
               "[Events]\n"
               "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, "
               "Text\n")
               .arg(fontSize)
               .arg(std::max(1, fontSize / 6))
               .arg(margin);
    for (const OverlayEvent &e : events) {
        QString text = e.text;
        // Braces start override codes and a backslash an escape: keep the text as text.
        text.remove(QLatin1Char('{')).remove(QLatin1Char('}')).replace(QLatin1Char('\\'), '/');
        // Each line uses the Fix style on layer 0. Its zero margins leave the style's margins in
        // force.
        doc += QStringLiteral("Dialogue: 0,%1,%2,Fix,,0,0,0,,%3\n")
                   .arg(SubtitleTime(e.start), SubtitleTime(e.end), text);
    }
    return doc;
}

} // namespace rovana
