// Trips without widgets: grouping clips of a catalogue into drives, and the arithmetic of a
// trip's timeline.
#include "library/TripGrouping.h"
#include "library/TripTimeline.h"
#include "support/qt_printers.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

// 2024-03-15 10:30:00 local, the start of every named clip below plus an offset.
const QDateTime kBase(QDate(2024, 3, 15), QTime(10, 30, 0));

QString clipName(int offsetSeconds, const char *suffix = "NOR")
{
    return kBase.addSecs(offsetSeconds).toString("yyyyMMdd_HHmmss_") + suffix + ".avi";
}

struct Row
{
    QString folder;   // "Normal", "Event", "Emergency"
    QString name;     // file name
    qint64 lengthMs;  // -1: not probed
    int fileTimeSecs; // file time as seconds from the base (used when the name has no time)
};

ClipRecord record(const Row &r)
{
    ClipRecord c;
    c.fileName = r.name;
    c.path = "/card/" + r.folder + "/" + r.name;
    c.lengthMs = r.lengthMs;
    c.fileTimeMs = kBase.addSecs(r.fileTimeSecs).toMSecsSinceEpoch();
    return c;
}

QVector<QStringList> groupedNames(const QVector<Trip> &trips)
{
    QVector<QStringList> out;
    for (const Trip &t : trips) {
        QStringList names;
        for (const TripClip &c : t.clips)
            names << c.path.section('/', -1);
        out << names;
    }
    return out;
}

struct GroupingCase
{
    const char *what;
    QVector<Row> rows;
    QVector<QStringList> trips;
};

TEST(TripGrouping, ClipsJoinWhileEachStartsWithinTenSecondsOfTheEnd)
{
    const QString a = clipName(0), b = clipName(70), c = clipName(71);
    const QString e = clipName(60, "EVT"), m = clipName(120, "EMR"), n = clipName(180);
    const GroupingCase cases[] = {
        {"gap of exactly 10 s joins", {{"Normal", a, 60000, 0}, {"Normal", b, 60000, 0}}, {{a, b}}},
        {"gap of 10.001 s parts", {{"Normal", a, 59999, 0}, {"Normal", b, 60000, 0}}, {{a}, {b}}},
        {"gap of 9.5 s joins", {{"Normal", a, 61500, 0}, {"Normal", c, 60000, 0}}, {{a, c}}},
        {"gap of 11 s parts", {{"Normal", a, 60000, 0}, {"Normal", c, 60000, 0}}, {{a}, {c}}},
        {"out of name order: sorted by start",
         {{"Normal", n, 60000, 0},
          {"Normal", a, 60000, 0},
          {"Event", e, 60000, 0},
          {"Emergency", m, 60000, 0}},
         {{a, e, m, n}}},
        {"across folders: one trip",
         {{"Normal", a, 60000, 0},
          {"Event", e, 60000, 0},
          {"Emergency", m, 60000, 0},
          {"Normal", n, 60000, 0}},
         {{a, e, m, n}}},
        // A name without a time starts at its file time minus its length: this one ended at
        // +120 s after 60 s, so it fills the place between a and m.
        {"missing name: file time minus length",
         {{"Normal", a, 60000, 0}, {"Normal", "clip.avi", 60000, 120}, {"Emergency", m, 60000, 0}},
         {{a, "clip.avi", m}}},
        {"invalid time in the name: file time minus length",
         {{"Normal", a, 60000, 0}, {"Normal", "20241345_103100_NOR.avi", 60000, 120}},
         {{a, "20241345_103100_NOR.avi"}}},
        {"name-less clip far away: its own trip",
         {{"Normal", a, 60000, 0}, {"Normal", "late.avi", 60000, 3600}},
         {{a}, {"late.avi"}}},
        // Without a length a clip counts as lasting no time: a clip 60 s later is no part of
        // its trip, one 5 s later is.
        {"no length: next clip 60 s later parts",
         {{"Normal", a, -1, 0}, {"Normal", clipName(60), 60000, 0}},
         {{a}, {clipName(60)}}},
        {"no length: next clip 5 s later joins",
         {{"Normal", a, -1, 0}, {"Normal", clipName(5), 60000, 0}},
         {{a, clipName(5)}}},
        {"no name and no length: placed at its file time",
         {{"Normal", a, 60000, 0}, {"Normal", "x.avi", -1, 65}, {"Normal", clipName(200), 1, 0}},
         {{a, "x.avi"}, {clipName(200)}}},
        {"empty catalogue", {}, {}},
    };
    for (const GroupingCase &gc : cases) {
        QVector<ClipRecord> records;
        for (const Row &r : gc.rows)
            records << record(r);
        EXPECT_EQ(groupedNames(GroupClipRecords(records)), gc.trips) << gc.what;
    }
}

TEST(TripGrouping, TripKnowsItsSpanAndItsEventAndEmergencyStretches)
{
    // Normal 0-60, Event 60-120, Event 120-180, Normal 180-240, Emergency 250-310 (a 10 s gap).
    const QVector<ClipRecord> records{
        record({"Event", clipName(120, "EVT"), 60000, 0}),
        record({"Normal", clipName(0), 60000, 0}),
        record({"Event", clipName(60, "EVT"), 60000, 0}),
        record({"Normal", clipName(180), 60000, 0}),
        record({"Emergency", clipName(250, "EMR"), 60000, 0}),
    };
    const QVector<Trip> trips = GroupClipRecords(records);
    ASSERT_EQ(trips.size(), 1);
    const Trip &t = trips[0];
    EXPECT_EQ(t.startMs, kBase.toMSecsSinceEpoch());
    EXPECT_EQ(t.lengthMs(), 310000);
    EXPECT_TRUE(t.lengthsKnown());
    EXPECT_EQ(t.clips[1].category, ClipCategory::Event);
    EXPECT_EQ(t.MarkedStretches(),
              (QVector<TripStretch>{{60000, 180000, ClipCategory::Event},
                                    {250000, 310000, ClipCategory::Emergency}}));
    EXPECT_EQ(TripBarStretches(t, 310), (QVector<BarStretch>{{60, 180, ClipCategory::Event},
                                                             {250, 310, ClipCategory::Emergency}}));
}

TEST(TripGrouping, NameTimesAreReadStrictly)
{
    EXPECT_EQ(ClipNameStartMs("20240315_103000_NOR.avi"), kBase.toMSecsSinceEpoch());
    for (const char *bad :
         {"20240230_103000_NOR.avi", "20240315_246000_NOR.avi", "2024031_1030000_NOR.avi",
          "20240315-103000_NOR.avi", "20240315_103000.avi", "2024O315_103000_NOR.avi", ""})
        EXPECT_FALSE(ClipNameStartMs(bad).has_value()) << bad;
    EXPECT_EQ(ClipCategoryOfPath("/card/Emergency/x.avi"), ClipCategory::Emergency);
    EXPECT_EQ(ClipCategoryOfPath("/card/Event/x.avi"), ClipCategory::Event);
    EXPECT_EQ(ClipCategoryOfPath("/card/MyEvent/x.avi"), ClipCategory::Normal);
    EXPECT_EQ(ClipCategoryOfPath("x.avi"), ClipCategory::Normal);
}

// Clips 0-60 s, 60-120 s, then a 5 s gap, 125-185 s; the last one overlaps by 2 s with a
// fourth, 183-243 s.
Trip timelineTrip()
{
    QVector<TripClip> clips;
    const qint64 t0 = kBase.toMSecsSinceEpoch();
    for (qint64 start : {0, 60, 125, 183})
        clips << TripClip{QString::number(start), ClipCategory::Normal, t0 + start * 1000, 60000};
    const QVector<Trip> trips = GroupTrips(clips);
    EXPECT_EQ(trips.size(), 1);
    return trips.value(0);
}

TEST(TripTimeline, TripTimeMapsToClipAndClipTimeAndBack)
{
    const Trip trip = timelineTrip();
    ASSERT_EQ(trip.lengthMs(), 243000);
    struct Case
    {
        qint64 tripMs;
        TripPoint point;
        qint64 backMs; // the trip time of that point
    };
    const Case cases[] = {
        {0, {0, 0}, 0},
        {59999, {0, 59999}, 59999},
        {60000, {1, 0}, 60000},
        {119999, {1, 59999}, 119999},
        {122000, {2, 0}, 125000},     // in the gap: the next clip's start
        {184000, {2, 59000}, 184000}, // overlap: the earlier clip plays on
        {185000, {3, 2000}, 185000},
        {243000, {3, 60000}, 243000}, // the very end
        {900000, {3, 60000}, 243000}, // past the end
        {-5000, {0, 0}, 0},           // before the start
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TripPointAt(trip, c.tripMs), c.point) << c.tripMs;
        EXPECT_EQ(TripTimeOf(trip, c.point), c.backMs) << c.tripMs;
    }
    EXPECT_EQ(TripTimeOf(trip, {1, 90000}), 120000) << "clip time clamped to the clip";
    EXPECT_EQ(TripTimeOf(trip, {7, 0}), 0) << "no such clip";
    EXPECT_EQ(HandOverClipMs(trip, 0), 0);
    EXPECT_EQ(HandOverClipMs(trip, 2), 2000) << "overlap: the next clip goes on from 2 s";
    EXPECT_EQ(HandOverClipMs(trip, 3), 0) << "last clip";
}

TEST(TripTimeline, SeekBarPositionsAndTimeTextFollowTheTrip)
{
    const Trip trip = timelineTrip(); // 243 s
    EXPECT_EQ(TripBarPosition(trip, 0, 1000), 0);
    EXPECT_EQ(TripBarPosition(trip, 121500, 1000), 500);
    EXPECT_EQ(TripBarPosition(trip, 243000, 1000), 1000);
    EXPECT_EQ(TripBarPosition(trip, 999999, 1000), 1000);
    EXPECT_EQ(TripTimeAtBar(trip, 500, 1000), 121500);
    EXPECT_EQ(TripTimeAtBar(trip, 1200, 1000), 243000);
    EXPECT_EQ(TripBarPosition(Trip{}, 5000, 1000), 0) << "an empty trip has no length";
    EXPECT_EQ(TripTimeText(3725999, 65000), "01:02:05 (00:01:05)");
    EXPECT_EQ(TripPointAt(Trip{}, 5000), TripPoint{}) << "an empty trip";
}

} // namespace
