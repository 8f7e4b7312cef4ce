/*
 * Turns catalogue rows into trips. Each row becomes a TripClip whose start comes from the recorder
 * time in its name, or else from its file time less its length, and whose category comes from its
 * folder. GroupTrips sorts these clips and opens a new trip wherever a clip starts more than the
 * gap after the running trip's end. The Trip members that summarise a trip's clips are defined
 * here as well.
 */
#include "library/TripGrouping.h"

#include <QDateTime>

namespace rovana {

bool Trip::lengthsKnown() const
{
    // A trip without clips counts as known, since all_of holds on an empty range.
    return std::all_of(clips.cbegin(), clips.cend(),
                       [](const TripClip &c) { return c.lengthMs >= 0; });
}

QVector<TripStretch> Trip::MarkedStretches() const
{
    QVector<TripStretch> out;
    for (const TripClip &c : clips) {
        if (c.category != ClipCategory::Event && c.category != ClipCategory::Emergency)
            continue;
        const TripStretch s{c.startMs - startMs, c.endMs() - startMs, c.category};
        // A stretch extends the previous one only when it has the same category and starts within
        // kTripGapMs of that one's end. For example, Event clips at trip time 0–60000 and
        // 65000–125000 make one stretch 0–125000. Only the last stretch is compared, so an
        // Emergency clip between them keeps the two Event stretches apart.
        if (!out.isEmpty() && out.last().category == s.category &&
            s.fromMs <= out.last().toMs + kTripGapMs) {
            // max keeps the stretch's end when an overlapping clip ends before it.
            out.last().toMs = std::max(out.last().toMs, s.toMs);
            continue;
        }
        out << s;
    }
    return out;
}

namespace {

int digits(const QString &text, int from, int count)
{
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text[i];
        // The first non-digit gives -1, which makes the date or time invalid in the checks of
        // ClipNameStartMs.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

} // namespace

std::optional<qint64> ClipNameStartMs(const QString &fileName)
{
    // "YYYYMMDD_HHMMSS_" is 16 characters.
    if (fileName.size() < 16 || fileName[8] != QLatin1Char('_') || fileName[15] != QLatin1Char('_'))
        return std::nullopt;
    const QDate date(digits(fileName, 0, 4), digits(fileName, 4, 2), digits(fileName, 6, 2));
    const int h = digits(fileName, 9, 2), m = digits(fileName, 11, 2), s = digits(fileName, 13, 2);
    if (!date.isValid() || h < 0 || m < 0 || s < 0 || !QTime::isValid(h, m, s))
        return std::nullopt;
    // Local time through the zone database is slow; the clips of a card share a few hours,
    // so the offset of each hour is looked up once.
    thread_local QDate cachedDate;
    thread_local int cachedHour = -1;
    thread_local qint64 cachedOffsetMs = 0;
    // The cache is per thread, so workers never share it. The offset is read at the whole hour and
    // then reused for every minute and second of that hour.
    if (date != cachedDate || h != cachedHour) {
        const QDateTime local(date, QTime(h, 0));
        cachedOffsetMs = qint64(local.offsetFromUtc()) * 1000;
        cachedDate = date;
        cachedHour = h;
    }
    // Local wall time as milliseconds since 1970: whole days times 86400000, plus the time of day.
    // A name at 14:30:00 adds (14*60+30)*60*1000 = 52200000. Subtracting the zone offset then
    // gives the same kind of instant as a file time.
    const qint64 wall = (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * 86400000 +
                        ((h * 60 + m) * 60 + s) * qint64(1000);
    return wall - cachedOffsetMs;
}

qint64 ClipStartMs(const QString &fileName, qint64 fileTimeMs, qint64 lengthMs)
{
    if (const auto named = ClipNameStartMs(fileName))
        return *named;
    // The file time is taken as the close time. A 120000 ms clip modified at T starts at T-120000;
    // an unknown length (-1) counts as 0, so the clip starts at T.
    return fileTimeMs - std::max<qint64>(lengthMs, 0);
}

ClipCategory ClipCategoryOfPath(const QString &path)
{
    // Text only: no file is looked at.
    const qsizetype nameAt = path.lastIndexOf(QLatin1Char('/'));
    // No slash (-1), or a slash only at index 0, leaves no folder to judge by.
    if (nameAt <= 0)
        return ClipCategory::Normal;
    const QStringView folder = QStringView(path).first(nameAt + 1); // "…/Event/"
    // The leading slash makes only a whole folder name match, not one that merely ends in the same
    // letters.
    static const QString event = QLatin1Char('/') + CategoryFolder(ClipCategory::Event);
    static const QString emergency = QLatin1Char('/') + CategoryFolder(ClipCategory::Emergency);
    if (folder.endsWith(event))
        return ClipCategory::Event;
    if (folder.endsWith(emergency))
        return ClipCategory::Emergency;
    return ClipCategory::Normal;
}

TripClip TripClipOf(const ClipRecord &record)
{
    return {record.path, ClipCategoryOfPath(record.path),
            ClipStartMs(record.fileName, record.fileTimeMs, record.lengthMs), record.lengthMs};
}

QVector<Trip> GroupTrips(QVector<TripClip> clips, qint64 maxGapMs)
{
    // Breaking ties by path keeps the order, and so the trips, the same whichever order the rows
    // came in.
    std::sort(clips.begin(), clips.end(), [](const TripClip &a, const TripClip &b) {
        return a.startMs != b.startMs ? a.startMs < b.startMs : a.path < b.path;
    });
    QVector<Trip> trips;
    for (TripClip &clip : clips) {
        // Compares with the trip's running end, the latest clip end so far, not with the previous
        // clip's end. With a trip ending at 100000 and a 10000 gap, a clip starting at 110000
        // joins it and one at 110001 opens a new trip.
        if (trips.isEmpty() || clip.startMs > trips.last().endMs + maxGapMs) {
            Trip trip;
            trip.startMs = clip.startMs;
            trip.endMs = clip.endMs();
            trips << trip;
        }
        Trip &trip = trips.last();
        trip.endMs = std::max(trip.endMs, clip.endMs());
        trip.clips << std::move(clip);
    }
    return trips;
}

QVector<Trip> GroupClipRecords(const QVector<ClipRecord> &records)
{
    QVector<TripClip> clips;
    clips.reserve(records.size());
    for (const ClipRecord &r : records)
        clips << TripClipOf(r);
    // Uses the default gap, kTripGapMs.
    return GroupTrips(std::move(clips));
}

} // namespace rovana
