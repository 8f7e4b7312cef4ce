#include "display/PositionSync.h"
#include "display/RouteMap.h"
#include "display/RouteThinning.h"
#include "display/SensorGraph.h"
#include "display/TileSchemeHandler.h"
#include "display/TripDriveView.h"
#include "support/sample_card.h"

#include <QBuffer>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLCDNumber>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include "widgets/CompassView.h"

using namespace rovana;

// The tile scheme must be known before the application object exists.
const bool kSchemeRegistered = (TileSchemeHandler::RegisterScheme(), true);

namespace {

// Tiles from a port where nothing listens: the tests never wait on the network, and the
// page must load and draw all the same.
constexpr const char *kDeadTileUrl = "http://127.0.0.1:9/{z}/{x}/{y}.png";

GpsFix Fix(double lat, double lon)
{
    GpsFix f;
    f.latitude = lat;
    f.longitude = lon;
    return f;
}

// The main window's map corner: the browser control, the coordinate fields that steer it.
struct MapCorner
{
    ClipTelemetry telemetry;
    QWebEngineView WebBrowser;
    QDoubleSpinBox numLat, numLon;
    QLCDNumber lblKMH;
    QLabel lblSpeedUnit;
    CompassView compass;
    PositionSync sync{&numLat, &numLon, &lblKMH, &lblSpeedUnit, &compass};
    RouteMap map{&WebBrowser, &numLat, &numLon, &telemetry};

    MapCorner()
    {
        qputenv("ROVANA_TILE_URL", kDeadTileUrl);
        WebBrowser.resize(436, 489);
        WebBrowser.show();
        QObject::connect(&numLat, &QDoubleSpinBox::valueChanged, &map,
                         &RouteMap::numLatPropertiesChange);
        QObject::connect(&numLon, &QDoubleSpinBox::valueChanged, &map,
                         &RouteMap::numLatPropertiesChange);
    }

    bool StartAndWait()
    {
        QSignalSpy ready(&map, &RouteMap::mapCreated);
        map.Start();
        return ready.wait(30000) && map.mapReady;
    }

    // The value of a script in the page (JSON text for objects).
    QVariant Eval(const QString &script)
    {
        QVariant result;
        bool done = false;
        QEventLoop loop;
        WebBrowser.page()->runJavaScript(script, [&](const QVariant &v) {
            result = v;
            done = true;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        if (!done)
            loop.exec();
        EXPECT_TRUE(done) << script.toStdString();
        return result;
    }

    int RoutePointCount() { return Eval("rovana.route.getLatLngs().length").toInt(); }
    QPointF PageCentre()
    {
        const QVariantList c =
            Eval("[rovana.map.getCenter().lat, rovana.map.getCenter().lng]").toList();
        return c.size() == 2 ? QPointF(c[0].toDouble(), c[1].toDouble()) : QPointF(-999, -999);
    }
    QPointF MarkerAt()
    {
        const QVariantList c = Eval("rovana.marker ? [rovana.marker.getLatLng().lat, "
                                    "rovana.marker.getLatLng().lng] : []")
                                   .toList();
        return c.size() == 2 ? QPointF(c[0].toDouble(), c[1].toDouble()) : QPointF(-999, -999);
    }
};

void ExpectPoint(QPointF actual, double lat, double lon)
{
    EXPECT_NEAR(actual.x(), lat, 1e-9);
    EXPECT_NEAR(actual.y(), lon, 1e-9);
}

} // namespace

TEST(RouteMap, DrawsTheRouteLineAndMarkerThatFollowTheFields)
{
    MapCorner m;
    ASSERT_TRUE(m.StartAndWait());
    // Loaded before any clip: created at the default point, zoom 17, tiles from the variable.
    ExpectPoint(m.PageCentre(), 55.755826, 37.6173);
    EXPECT_EQ(m.Eval("rovana.map.getZoom()").toInt(), 17);
    EXPECT_EQ(m.Eval("(function(){var u;rovana.map.eachLayer(function(l){if(l._url)u=l._url;});"
                     "return u;})()")
                  .toString(),
              kDeadTileUrl);

    m.telemetry.fixes = {Fix(37.55, 126.88), Fix(95, 126.881), Fix(37.551, 126.882),
                         Fix(37.552, 126.883)};
    m.map.DrawRoute();
    EXPECT_EQ(m.RoutePointCount(), 3); // the point off the globe is left out
    ExpectPoint(m.MarkerAt(), 55.755826, 37.6173);

    // The line as the page drew it.
    const QVariantList stroke =
        m.Eval("(function(){var p=document.querySelector('path.leaflet-interactive');"
               "return [p.getAttribute('stroke'),p.getAttribute('stroke-width'),"
               "p.getAttribute('stroke-opacity')];})()")
            .toList();
    EXPECT_EQ(stroke, (QVariantList{"#00ff00", "5", "1"}));

    // A fix shown in the fields: the map and the marker follow; 0 stands for the default.
    m.sync.UpdatePositionDisplay(2'000'000, m.telemetry, true);
    ExpectPoint(m.PageCentre(), 37.551, 126.882);
    ExpectPoint(m.MarkerAt(), 37.551, 126.882);
    m.numLat.setValue(0);
    m.numLon.setValue(126.9);
    ExpectPoint(m.PageCentre(), 55.755826, 126.9);
    ExpectPoint(m.MarkerAt(), 55.755826, 126.9);

    // An invalid fix empties the fields: default point.
    m.telemetry.fixes[0] = Fix(-91, 0);
    m.sync.lastShownSecond = -1;
    m.sync.UpdatePositionDisplay(0, m.telemetry, true);
    ExpectPoint(m.PageCentre(), 55.755826, 37.6173);

    // Clearing and redrawing replaces the route (now without the first fix); the marker is
    // not created again.
    m.map.ClearRoute();
    EXPECT_EQ(m.RoutePointCount(), 0);
    m.map.DrawRoute();
    EXPECT_EQ(m.RoutePointCount(), 2);
    EXPECT_EQ(m.Eval("document.querySelectorAll('.leaflet-marker-icon').length").toInt(), 1);

    const QString dir = qEnvironmentVariable("ROVANA_SHOT_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir)) {
        m.numLat.setValue(37.551);
        m.numLon.setValue(126.882);
        QTRY_VERIFY_WITH_TIMEOUT(
            m.Eval("document.querySelector('.leaflet-marker-icon').complete").toBool(), 10000);
        QTest::qWait(300); // let the compositor show the last frame
        m.WebBrowser.grab().save(dir + "/route-map.png");
    }
}

TEST(RouteMap, EventsBeforeTheMapAreKeptOrIgnored)
{
    MapCorner m;
    m.telemetry.fixes = {Fix(91, 0), Fix(37.48, 126.88)};
    // Before the page: coordinate changes leave the map alone.
    m.numLat.setValue(10);
    m.numLon.setValue(20);
    EXPECT_FALSE(m.map.mapReady);
    EXPECT_EQ(m.map.pageCallCount(), 0);
    // A route drawn before the map exists is shown once it is created.
    m.map.DrawRoute();
    ASSERT_TRUE(m.StartAndWait());
    // The first fix is off the globe, so the map starts at the default point.
    ExpectPoint(m.PageCentre(), 55.755826, 37.6173);
    EXPECT_EQ(m.RoutePointCount(), 1);
    ExpectPoint(m.MarkerAt(), m.map.positionMarker->latitude, m.map.positionMarker->longitude);
}

TEST(RouteMap, StartsAtTheFirstFixWhenAClipIsAlreadyRead)
{
    MapCorner m;
    m.telemetry.fixes = {Fix(37.48, 126.88), Fix(37.49, 126.89)};
    ASSERT_TRUE(m.StartAndWait());
    ExpectPoint(m.PageCentre(), 37.48, 126.88);
}

TEST(RouteMap, SecondPageLoadChangesNothing)
{
    MapCorner m;
    ASSERT_TRUE(m.StartAndWait());
    const MapPoint centre = m.map.mapCentre;
    QSignalSpy loaded(&m.WebBrowser, &QWebEngineView::loadFinished);
    QSignalSpy created(&m.map, &RouteMap::mapCreated);
    const int calls = m.map.pageCallCount();
    m.WebBrowser.reload();
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(m.map.mapReady);
    EXPECT_EQ(created.count(), 0);
    EXPECT_EQ(m.map.pageCallCount(), calls);
    EXPECT_EQ(m.map.mapCentre, centre);
    EXPECT_TRUE(m.Eval("rovana.map === null").toBool()); // no second map made
}

TEST(RouteMap, AnHourOfFixesGoesInOneCall)
{
    MapCorner m;
    ASSERT_TRUE(m.StartAndWait());
    // A zigzag: no point lies on the line through its neighbours, so none is thinned away.
    for (int i = 0; i < 3600; ++i)
        m.telemetry.fixes.push_back(Fix(37.5 + i * 1e-5, 126.9 + (i % 2) * 1e-5));
    const int before = m.map.pageCallCount();
    m.map.DrawRoute();
    EXPECT_EQ(m.map.pageCallCount() - before, 2); // the points, the new marker
    EXPECT_EQ(m.RoutePointCount(), 3600);
    EXPECT_NEAR(m.Eval("rovana.route.getLatLngs()[3599].lat").toDouble(), 37.5 + 3599 * 1e-5,
                1e-12);

    // One new fix costs at most two calls (latitude, longitude); an unchanged one none.
    const int moving = m.map.pageCallCount();
    m.sync.UpdatePositionDisplay(10'000'000, m.telemetry, true);
    EXPECT_LE(m.map.pageCallCount() - moving, 2);
    const int still = m.map.pageCallCount();
    m.sync.lastShownSecond = -1;
    m.sync.UpdatePositionDisplay(10'000'000, m.telemetry, true);
    EXPECT_EQ(m.map.pageCallCount(), still);
}

TEST(RouteMap, DamagedClipsMillionsOfFixesAreThinnedBeforeThePage)
{
    MapCorner m;
    ASSERT_TRUE(m.StartAndWait());
    // Fixes scattered all over a region, as a damaged clip gives them.
    for (int i = 0; i < 1'000'000; ++i)
        m.telemetry.fixes.push_back(
            Fix(37 + (qint64(i) * 7919 % 10007) * 1e-5, 126 + (qint64(i) * 104729 % 10009) * 1e-5));
    m.map.DrawRoute();
    EXPECT_LE(m.map.routePoints().size(), kRouteMaxPoints);
    EXPECT_EQ(m.RoutePointCount(), int(m.map.routePoints().size()));
    // The ends stay where they are.
    EXPECT_EQ(m.map.routePoints().front(), (MapPoint{37, 126}));
    EXPECT_NEAR(
        m.Eval("rovana.route.getLatLngs()[rovana.route.getLatLngs().length - 1].lat").toDouble(),
        m.telemetry.fixes.back().latitude, 1e-12);
}

TEST(RouteMap, TripRouteDrivenPartAndClick)
{
    MapCorner m;
    ASSERT_TRUE(m.StartAndWait());
    // A trip going round a square: every point is a corner, none is thinned away.
    const std::vector<MapPoint> trip{
        {37.5, 126.9}, {37.5, 126.91}, {37.51, 126.91}, {37.51, 126.92}, {37.52, 126.92}};
    m.map.ShowTripRoute(trip);
    auto lengths = [&] {
        return m
            .Eval("[rovana.tripDriven.getLatLngs().length, "
                  "rovana.tripAhead.getLatLngs().length, rovana.map.hasLayer(rovana.route)]")
            .toList();
    };
    EXPECT_EQ(lengths(), (QVariantList{0, 5, false})); // the clip's own line gives way
    const struct
    {
        std::size_t driven;
        int drivenDrawn, aheadDrawn;
    } steps[] = {{1, 1, 5}, {3, 3, 3}, {5, 5, 1}, {2, 2, 4}};
    for (const auto &s : steps) {
        m.map.SetTripDriven(s.driven);
        EXPECT_EQ(lengths(), (QVariantList{s.drivenDrawn, s.aheadDrawn, false})) << s.driven;
    }

    // A click on the line reaches the program with the clicked point.
    QSignalSpy clicked(&m.map, &RouteMap::tripRouteClicked);
    QTRY_VERIFY_WITH_TIMEOUT(m.Eval("rovana.bridge !== null").toBool(), 10000);
    // Fired as a real click is: on the line, passed on to the route's group.
    m.Eval("rovana.tripAhead.fire('click', {latlng: L.latLng(37.505, 126.91)}, true); true");
    // The page's call may arrive while the script's own answer is awaited.
    ASSERT_TRUE(!clicked.isEmpty() || clicked.wait(10000));
    EXPECT_DOUBLE_EQ(clicked.front().at(0).toDouble(), 37.505);
    EXPECT_DOUBLE_EQ(clicked.front().at(1).toDouble(), 126.91);

    // Cleared: the clip's line is back.
    m.map.ClearTripRoute();
    EXPECT_TRUE(m.Eval("rovana.tripLayer === null && rovana.map.hasLayer(rovana.route)").toBool());
}

TEST(RouteMap, ATripsWholeDriveIsReadInTheBackgroundAndFollowsTheTripTime)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/card/";
    ASSERT_TRUE(rovana::testing::makeSampleCard(root, {"--drive", "4"}));
    // The drive's clips in start order, each starting at the time in its name.
    Trip trip;
    QStringList paths;
    for (const char *folder : {"Normal", "Event", "Emergency"})
        for (const QString &name : QDir(root + folder).entryList({"*.avi"}, QDir::Files))
            paths << root + folder + "/" + name;
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).fileName() < QFileInfo(b).fileName();
    });
    ASSERT_GE(paths.size(), 2);
    for (const QString &path : paths) {
        const QDateTime start =
            QDateTime::fromString(QFileInfo(path).fileName().left(15), "yyyyMMdd_HHmmss");
        ASSERT_TRUE(start.isValid()) << path.toStdString();
        trip.clips.push_back({path, ClipCategory::Normal, start.toMSecsSinceEpoch(), -1});
    }
    for (int i = 0; i + 1 < trip.clips.size(); ++i)
        trip.clips[i].lengthMs = trip.clips[i + 1].startMs - trip.clips[i].startMs;
    trip.clips.back().lengthMs = trip.clips.front().lengthMs;
    trip.startMs = trip.clips.front().startMs;
    trip.endMs = trip.clips.back().endMs();

    MapCorner m;
    SensorGraph graph;
    TripDriveView drive(&m.map, &graph);
    ASSERT_TRUE(m.StartAndWait());
    QSignalSpy shown(&drive, &TripDriveView::shown);
    drive.ShowTrip(trip);
    ASSERT_TRUE(shown.wait(30000));
    // Every clip's fixes, in trip time, reaching into the last clip.
    ASSERT_FALSE(drive.route().empty());
    for (std::size_t i = 1; i < drive.route().size(); ++i)
        ASSERT_LT(drive.route()[i - 1].tripMs, drive.route()[i].tripMs);
    EXPECT_GE(drive.route().back().tripMs, trip.clips.back().startMs - trip.startMs);
    EXPECT_TRUE(drive.GraphShown());
    const int drawn = int(m.map.tripPointsDrawn());
    EXPECT_EQ(m.Eval("rovana.tripAhead.getLatLngs().length").toInt(), drawn);

    // Half way through the trip about half the line is drawn as driven.
    drive.Follow(trip.lengthMs() / 2);
    const int driven = m.Eval("rovana.tripDriven.getLatLngs().length").toInt();
    EXPECT_GT(driven, drawn / 4);
    EXPECT_LT(driven, drawn * 3 / 4);

    // The next clip of the same trip reads nothing again; a lone clip clears the drive.
    drive.ShowTrip(trip);
    EXPECT_FALSE(shown.wait(500));
    drive.Clear();
    EXPECT_FALSE(drive.Active());
    EXPECT_TRUE(m.Eval("rovana.tripLayer === null").toBool());
}

TEST(RouteMap, TheRouteReachesThePageExactlyAndInOrder)
{
    MapCorner m;
    ASSERT_TRUE(m.StartAndWait());
    // Values whose short forms are easy to get wrong: a last-bit difference, tiny and
    // denormal numbers, the edges of the globe, sums that do not round nicely.
    const std::vector<MapPoint> points = {{37.479690000000005, 126.88412},
                                          {1e-7, -0.000001},
                                          {-90, 180},
                                          {90, -180},
                                          {0.1 + 0.2, 5e-324},
                                          {89.99999999999999, 179.99999999999997},
                                          {0, 0},
                                          {-33.868820000000001, 151.20929}};
    for (const MapPoint &p : points)
        m.telemetry.fixes.push_back(Fix(p.latitude, p.longitude));
    m.map.DrawRoute();
    const QJsonArray page =
        QJsonDocument::fromJson(m.Eval("JSON.stringify(rovana.route.getLatLngs().map(function(l){"
                                       "return [l.lat,l.lng];}))")
                                    .toString()
                                    .toUtf8())
            .array();
    ASSERT_EQ(page.size(), static_cast<qsizetype>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QJsonArray p = page[static_cast<qsizetype>(i)].toArray();
        EXPECT_EQ(p[0].toDouble(), points[i].latitude) << i;
        EXPECT_EQ(p[1].toDouble(), points[i].longitude) << i;
    }
}

namespace {

// A tile server on the loopback that answers every request with one cacheable PNG tile.
class TileServer : public QTcpServer
{
public:
    int requests = 0;

    TileServer()
    {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(QColor(0xA0, 0xC8, 0xF0));
        QBuffer buffer(&png_);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request_[socket] += socket->readAll();
                    if (!request_[socket].contains("\r\n\r\n"))
                        return;
                    ++requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                                  "Cache-Control: public, max-age=86400\r\nConnection: close\r\n"
                                  "Content-Length: " +
                                  QByteArray::number(png_.size()) + "\r\n\r\n" + png_);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString UrlTemplate() const
    {
        return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(serverPort());
    }

private:
    QByteArray png_;
    QHash<QTcpSocket *, QByteArray> request_;
};

// Waits (up to 20 s) until every tile image of the page has loaded; returns their number,
// 0 when they did not all load.
int LoadedTiles(MapCorner &m)
{
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        const QVariantList counts =
            m.Eval("[document.querySelectorAll('img.leaflet-tile').length,"
                   "document.querySelectorAll('img.leaflet-tile-loaded').length]")
                .toList();
        const int loaded = counts.value(1).toInt();
        if (loaded > 0 && counts.value(0).toInt() == loaded)
            return loaded;
        QTest::qWait(50);
    }
    return 0;
}

} // namespace

TEST(RouteMap, TilesSeenOnceAreShownFromTheCacheWithoutTheServer)
{
    ASSERT_FALSE(RouteMap::MapProfile()->isOffTheRecord());
    EXPECT_EQ(RouteMap::MapProfile()->httpCacheType(), QWebEngineProfile::DiskHttpCache);

    TileServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // A port of this run only: earlier runs cannot have cached its tiles.
    const QString url = server.UrlTemplate();
    {
        MapCorner first;
        qputenv("ROVANA_TILE_URL", url.toUtf8());
        ASSERT_TRUE(first.StartAndWait());
        EXPECT_GT(LoadedTiles(first), 0);
        EXPECT_GT(server.requests, 0);
    }
    server.close(); // offline from now on
    const int served = server.requests;

    MapCorner second;
    qputenv("ROVANA_TILE_URL", url.toUtf8());
    ASSERT_TRUE(second.StartAndWait());
    EXPECT_GT(LoadedTiles(second), 0);
    EXPECT_EQ(server.requests, served);
}

namespace {

bool NoticeShown(MapCorner &m)
{
    return m.Eval("getComputedStyle(document.getElementById('tileNotice')).display !== 'none'")
        .toBool();
}

bool WaitNotice(MapCorner &m, bool shown)
{
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (NoticeShown(m) == shown)
            return true;
        QTest::qWait(50);
    }
    return false;
}

// An MBTiles file of one level (z 17 around the default point, where the map opens) whose
// tiles are all one colour.
void MakeColourMbTiles(const QString &path, QColor colour)
{
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "colour-fixture");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE metadata (name text, value text)"));
        ASSERT_TRUE(q.exec("INSERT INTO metadata VALUES ('maxzoom','17'),('minzoom','17'),"
                           "('format','png'),('attribution','Test tiles')"));
        ASSERT_TRUE(q.exec("CREATE TABLE tiles (zoom_level integer, tile_column integer, "
                           "tile_row integer, tile_data blob)"));
        // Default point 55.755826, 37.6173 at z 17: column 79226, XYZ row 40960 or so.
        db.transaction();
        for (int x = 79210; x < 79245; ++x)
            for (int y = 40940; y < 40985; ++y) {
                q.prepare("INSERT INTO tiles VALUES (17, ?, ?, ?)");
                q.addBindValue(x);
                q.addBindValue((1 << 17) - 1 - y);
                q.addBindValue(png);
                ASSERT_TRUE(q.exec());
            }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("colour-fixture");
}

} // namespace

TEST(RouteMap, OfflineTilesComeFromTheChosenMbTilesFileThroughTheTileScheme)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("city.mbtiles");
    MakeColourMbTiles(path, QColor(0xE0, 0x40, 0xC0));

    MapCorner m;
    QString error;
    ASSERT_TRUE(m.map.UseTiles({{}, path}, &error)) << error.toStdString();
    ASSERT_TRUE(m.StartAndWait());
    EXPECT_GT(LoadedTiles(m), 0);
    EXPECT_FALSE(NoticeShown(m));
    EXPECT_TRUE(m.Eval("document.querySelector('img.leaflet-tile-loaded').src")
                    .toString()
                    .startsWith("rovana-tiles://local/17/"));
    EXPECT_TRUE(m.Eval("document.querySelector('.leaflet-control-attribution').textContent")
                    .toString()
                    .contains("Test tiles"));
    // The page shows the file's colour under the route.
    QTest::qWait(300);
    const QImage shot = m.WebBrowser.grab().toImage();
    const QColor seen = shot.pixelColor(60, shot.height() - 60);
    // The page's colour handling may move a channel by a few steps.
    EXPECT_NEAR(seen.red(), 0xE0, 8);
    EXPECT_NEAR(seen.green(), 0x40, 8);
    EXPECT_NEAR(seen.blue(), 0xC0, 8);

    // Past the deepest level held, the tiles are drawn scaled from it, not fetched.
    m.Eval("rovana.map.setZoom(18, {animate:false})");
    EXPECT_GT(LoadedTiles(m), 0);
    EXPECT_TRUE(m.Eval("document.querySelector('img.leaflet-tile-loaded').src")
                    .toString()
                    .startsWith("rovana-tiles://local/17/"));

    // A damaged file: a clear message, the notice on the map, the route still drawn.
    const QString damaged = dir.filePath("damaged.mbtiles");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    EXPECT_FALSE(m.map.UseTiles({{}, damaged}, &error));
    EXPECT_TRUE(error.contains("damaged.mbtiles")) << error.toStdString();
    EXPECT_TRUE(WaitNotice(m, true));
    m.telemetry.fixes = {Fix(55.7558, 37.617), Fix(55.7559, 37.6175)};
    m.map.DrawRoute();
    EXPECT_EQ(m.RoutePointCount(), 2);
}

TEST(RouteMap, TheNoticeShowsWhileTilesFailAndGoesWhenTheyLoadAgain)
{
    TileServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    // A path of this run only, so no cached tile answers for the server.
    const QString url = QStringLiteral("http://127.0.0.1:%1/%2/{z}/{x}/{y}.png")
                            .arg(port)
                            .arg(QDateTime::currentMSecsSinceEpoch());
    server.close();

    MapCorner m;
    qputenv("ROVANA_TILE_URL", url.toUtf8());
    ASSERT_TRUE(m.StartAndWait());
    ASSERT_TRUE(WaitNotice(m, true));
    EXPECT_EQ(m.Eval("document.getElementById('tileNotice').textContent").toString(),
              QString::fromUtf8("Map tiles unavailable — showing the route only"));
    // The route and the marker go on working meanwhile.
    m.telemetry.fixes = {Fix(55.75, 37.61), Fix(55.751, 37.611)};
    m.map.DrawRoute();
    EXPECT_EQ(m.RoutePointCount(), 2);
    m.numLat.setValue(55.751);
    ExpectPoint(m.MarkerAt(), 55.751, 37.6173);

    // The server is back: the next tiles load and the notice goes.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
    m.Eval("rovana.map.setZoom(15, {animate:false})");
    EXPECT_TRUE(WaitNotice(m, false));
    EXPECT_GT(server.requests, 0);
}
