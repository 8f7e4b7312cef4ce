// The card map: its routes from the card's trips, where a click plays from, and the window
// on the real map page (run under Xvfb).
#include "display/CardMapWindow.h"
#include "display/TileSchemeHandler.h"
#include "support/track_clips.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace rovana;
using rovana::testing::EastFrom;
using rovana::testing::WriteTrackClip;

namespace {

TrackRef MakeTrack(const QString &path, std::vector<TrackPoint> points)
{
    auto t = std::make_shared<ClipTrack>();
    t->path = path;
    t->fixCount = int(points.size());
    t->points = std::move(points);
    return t;
}

Trip MakeTrip(qint64 startMs, const QStringList &paths)
{
    Trip trip;
    trip.startMs = startMs;
    for (const QString &p : paths)
        trip.clips.push_back(TripClip{p, ClipCategory::Normal, startMs, 60000});
    return trip;
}

// The routes as the page receives them.
QJsonArray ScriptRoutes(const QString &script)
{
    const QString prefix = "ShowCardRoutes(";
    EXPECT_TRUE(script.startsWith(prefix));
    const int end = script.lastIndexOf(QLatin1Char(']'));
    return QJsonDocument::fromJson(script.mid(prefix.size(), end - prefix.size() + 1).toUtf8())
        .array();
}

} // namespace

TEST(CardMapRoutes, OneRoutePerTripWithFixesEachInTheNextColour)
{
    const TrackRef a1 = MakeTrack("/c/Normal/a1.avi", {{37.4995, 127.0, 0}, {37.5, 127.001, 1}});
    const TrackRef a2 = MakeTrack("/c/Normal/a2.avi", {{37.5, 127.002, 0}, {37.5, 127.003, 1}});
    const TrackRef noFix = MakeTrack("/c/Event/b.avi", {});
    const TrackRef c1 = MakeTrack("/c/Normal/c1.avi", {{35.1, 129.0, 0}, {35.1001, 129.0, 1}});
    const qint64 t0 = QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)).toMSecsSinceEpoch();
    // Trip 2 has only a clip without fixes and one whose track was never read.
    const QVector<Trip> trips{MakeTrip(t0, {a1->path, a2->path}),
                              MakeTrip(t0 + 3600000, {noFix->path, "/c/Normal/unread.avi"}),
                              MakeTrip(t0 + 7200000, {c1->path})};

    const auto routes = BuildCardRoutes(trips, {c1, a2, noFix, a1});
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0].label, "2024-03-15 10:30:00");
    EXPECT_EQ(routes[1].label, "2024-03-15 12:30:00");
    ASSERT_EQ(routes[0].clips.size(), 2u);
    EXPECT_EQ(routes[0].clips[0], a1); // trip order, not the order the tracks came in
    EXPECT_EQ(routes[0].clips[1], a2);
    EXPECT_EQ(routes[0].colour, CardRouteColours()[0]);
    EXPECT_EQ(routes[1].colour, CardRouteColours()[1]);
    EXPECT_NE(routes[0].colour, routes[1].colour);

    // A click near the second clip of the first drive plays it, from the second it passes.
    const auto moment = MomentOnRoute(routes[0], 37.5, 127.0025);
    ASSERT_TRUE(moment);
    EXPECT_EQ(moment->path, a2->path);
    EXPECT_NEAR(moment->seconds, 0.5, 0.01);

    // What the page is sent: labels, colours and a drive's points in order, thinned: the
    // point on the straight stretch goes, the bend and both ends stay.
    const QJsonArray sent = ScriptRoutes(ShowCardRoutesScript(routes, true));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].toObject()["label"].toString(), "2024-03-15 10:30:00");
    EXPECT_EQ(sent[1].toObject()["colour"].toString(), routes[1].colour);
    EXPECT_EQ(QJsonDocument(sent[0].toObject()["points"].toArray()).toJson(QJsonDocument::Compact),
              QByteArray("[37.4995,127,37.5,127.001,37.5,127.003]"));
}

TEST(CardMapRoutes, ClipsRecordedBackToBackJoinOneDriveByTheLengthOfTheirFixes)
{
    // Three clips named a minute apart, lengths not probed: 60 fixes each join them, a
    // clip an hour later starts a drive of its own.
    auto row = [](const QString &name) {
        ClipRecord r;
        r.fileName = name;
        r.path = "/c/Normal/" + name;
        return r;
    };
    const QVector<ClipRecord> rows{row("20240315_103000_NOR.avi"), row("20240315_103100_NOR.avi"),
                                   row("20240315_103200_NOR.avi"), row("20240315_113000_NOR.avi")};
    std::vector<TrackRef> tracks;
    for (const ClipRecord &r : rows) {
        std::vector<TrackPoint> points(60);
        for (int i = 0; i < 60; ++i)
            points[i] = {37.5, 127.0 + i * 1e-4, double(i)};
        tracks.push_back(MakeTrack(r.path, points));
    }
    const QVector<Trip> trips = CardTrips(rows, tracks);
    ASSERT_EQ(trips.size(), 2);
    EXPECT_EQ(trips[0].clips.size(), 3);
    EXPECT_EQ(trips[1].clips.size(), 1);
}

TEST(CardMapRoutes, ASlowCardHandsOverTheDrivesReadSoFarInRecordingOrder)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/card/";
    // One drive across the folders: the catalogue lists Normal before Event.
    WriteTrackClip(root + "Normal/20240315_103000_NOR.avi", EastFrom(37.5, 127.0, 10));
    WriteTrackClip(root + "Event/20240315_103010_EVT.avi", EastFrom(37.5, 127.003, 10));
    WriteTrackClip(root + "Normal/20240315_103020_NOR.avi", EastFrom(37.5, 127.006, 10));
    ClipTrackCache cache;
    std::vector<CardMapData> parts;
    const CardMapData whole = LoadCardMap(
        root, cache, [&](const CardMapData &part) { parts.push_back(part); }, 1, 0);

    ASSERT_EQ(parts.size(), 2u); // after the first and second clip; the third ends the read
    const QStringList names{"20240315_103000_NOR.avi", "20240315_103010_EVT.avi"};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(parts[i].complete);
        EXPECT_EQ(parts[i].clipsRead, int(i) + 1);
        EXPECT_EQ(parts[i].clipCount, 3);
        ASSERT_EQ(parts[i].tracks.size(), i + 1);
        EXPECT_TRUE(parts[i].tracks.back()->path.endsWith(names[int(i)]));
        ASSERT_EQ(parts[i].routes.size(), 1u);
        EXPECT_EQ(parts[i].routes[0].clips.size(), i + 1);
    }
    EXPECT_TRUE(whole.complete);
    ASSERT_EQ(whole.tracks.size(), 3u); // the catalogue's order
    EXPECT_TRUE(whole.tracks[1]->path.endsWith("Normal/20240315_103020_NOR.avi"));
    ASSERT_EQ(whole.routes.size(), 1u);
    EXPECT_EQ(whole.routes[0].clips.size(), 3u);

    // Read at once when the hand-overs would come too often to be worth drawing.
    parts.clear();
    LoadCardMap(
        root, cache, [&](const CardMapData &part) { parts.push_back(part); }, 1, 60000);
    EXPECT_TRUE(parts.empty());
}

namespace {

const bool kSchemeRegistered = (TileSchemeHandler::RegisterScheme(), true);

QVariant Eval(QWebEngineView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    QEventLoop loop;
    view->page()->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    return result;
}

} // namespace

TEST(CardMapWindow, DrawsEveryDriveAndPlaysTheOneClickedOrFoundByPlace)
{
    qputenv("ROVANA_TILE_URL", "http://127.0.0.1:9/{z}/{x}/{y}.png");
    QTemporaryDir dir;
    const QString root = dir.path() + "/card/";
    // Two drives an hour apart (the first of two clips), crossing at 37.5, 127.0045.
    WriteTrackClip(root + "Normal/20240315_103000_NOR.avi", EastFrom(37.5, 127.0, 10));
    WriteTrackClip(root + "Normal/20240315_103010_NOR.avi", EastFrom(37.5, 127.003, 10));
    std::vector<std::pair<double, double>> north;
    for (int i = 0; i < 10; ++i)
        north.push_back({37.4985 + i * 0.0003, 127.0045});
    WriteTrackClip(root + "Event/20240315_113000_EVT.avi", north);

    CardMapWindow window;
    window.resize(900, 600);
    window.show();
    QSignalSpy shown(&window, &CardMapWindow::routesShown);
    window.ShowCard(root);
    ASSERT_TRUE(shown.wait(30000));
    ASSERT_EQ(window.Data().routes.size(), 2u);

    // Two lines in two colours, each labelled with its drive's start.
    const QVariantList strokes = Eval(window.View(), "rovana.cardLayer.getLayers().map(function(l){"
                                                     "return l.options.color;})")
                                     .toList();
    EXPECT_EQ(strokes, (QVariantList{CardRouteColours()[0], CardRouteColours()[1]}));
    EXPECT_EQ(
        Eval(window.View(), "rovana.cardLayer.getLayers()[1].getTooltip().getContent()").toString(),
        "2024-03-15 11:30:00");

    // A click on the first drive past its first clip: its second clip, from its 2nd second.
    QSignalSpy play(&window, &CardMapWindow::playRequested);
    Eval(window.View(), "rovana.cardLayer.getLayers()[0].fire('click',"
                        "{latlng: L.latLng(37.5, 127.0036)})");
    // The page's call may arrive while the script's own answer is awaited.
    ASSERT_TRUE(!play.isEmpty() || play.wait(10000));
    EXPECT_EQ(play[0][0].toString(), root + "Normal/20240315_103010_NOR.avi");
    EXPECT_NEAR(play[0][1].toDouble(), 2, 0.01);

    // The place where both drives cross: both clips listed, choosing one plays it.
    window.SearchPlace(37.5, 127.0045);
    ASSERT_EQ(window.PlaceResults().size(), 2u);
    EXPECT_EQ(window.PlaceResults()[0].path, root + "Normal/20240315_103010_NOR.avi");
    EXPECT_NEAR(window.PlaceResults()[0].seconds, 5, 0.01);
    EXPECT_EQ(window.PlaceResults()[1].path, root + "Event/20240315_113000_EVT.avi");
    EXPECT_NEAR(window.PlaceResults()[1].seconds, 5, 0.01);
    ASSERT_EQ(window.ResultList()->count(), 2);
    emit window.ResultList()->itemActivated(window.ResultList()->item(1));
    ASSERT_EQ(play.size(), 2);
    EXPECT_EQ(play[1][0].toString(), root + "Event/20240315_113000_EVT.avi");

    // A smaller radius off the crossing finds none and says so.
    window.RadiusField()->setValue(10);
    window.SearchPlace(37.5002, 127.0047);
    EXPECT_TRUE(window.PlaceResults().empty());
    ASSERT_EQ(window.ResultList()->count(), 1);
    EXPECT_TRUE(window.ResultList()->item(0)->text().startsWith("No clip passes within 10 m"));
}
