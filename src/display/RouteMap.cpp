/*
 * Runs the Leaflet route map inside a QWebEngineView and keeps its route, marker and centre in
 * members. Calls made before the page exists therefore take effect when the map is built. Start
 * loads the page; loadFinished leads to WebBrowserDownloadComplete and GMMapAfterPageLoaded, which
 * builds the map once and sets mapReady. After that, DrawRoute, ClearRoute, numLatPropertiesChange
 * and UseTiles send scripts through RunScript. The tile choice is process-wide: one profile, one
 * scheme handler and one current URL and options pair serve every RouteMap.
 */
#include "display/RouteMap.h"

#include "display/CompassBearing.h"
#include "display/PositionSync.h"
#include "display/TileSchemeHandler.h"
#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <unistd.h>

namespace rovana {

void RouteMap::PrepareProcess()
{
    // Only a root process is changed, and a value the user already set is kept.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TileSchemeHandler::RegisterScheme();
}

namespace {
TileSchemeHandler *TileHandler()
{
    // Created on first use, parented to the application, and installed into the shared profile
    // exactly once. A QCoreApplication must already exist.
    static TileSchemeHandler *handler = [] {
        auto *h = new TileSchemeHandler(QCoreApplication::instance());
        RouteMap::MapProfile()->installUrlSchemeHandler(TileSchemeHandler::kScheme, h);
        return h;
    }();
    return handler;
}

struct CurrentTiles
{
    QString url;
    QString options;
};
CurrentTiles &Current()
{
    // Until UseTiles is called, pages get the OpenStreetMap server with the server's layer
    // options.
    static CurrentTiles current{QString::fromLatin1(kDefaultTileUrl),
                                TileLayerOptionsJson(nullptr)};
    return current;
}
} // namespace

QString RouteMap::CurrentTileUrl()
{
    return Current().url;
}

QString RouteMap::CurrentTileOptions()
{
    return Current().options;
}

void RouteMap::SetCurrentTiles(const QString &url, const QString &options)
{
    Current() = {url, options};
}

bool RouteMap::UseTiles(const MapTileChoice &choice, QString *error)
{
    // Set before anything else, so the first page load does not replace this choice with
    // ChooseMapTiles.
    tilesChosen_ = true;
    bool ok = true;
    if (!choice.offline()) {
        TileHandler()->SetSource(nullptr);
        SetCurrentTiles(choice.serverUrl, TileLayerOptionsJson(nullptr));
    } else {
        std::unique_ptr<TileSource> source = OpenTileSource(choice.offlinePath, error);
        ok = source != nullptr;
        // The options are taken while the source is still here, since Info belongs to it. The move
        // below then gives the handler the source, or nothing when opening failed, so an unusable
        // set's tiles all fail.
        const QString options = TileLayerOptionsJson(source ? &source->Info() : nullptr);
        TileHandler()->SetSource(std::move(source));
        SetCurrentTiles(TileSchemeHandler::UrlTemplate(), ok ? options : QStringLiteral("{}"));
    }
    // A map already built switches now. Otherwise the first load passes the current values to
    // DoMap.
    if (mapReady)
        RunScript(SetTilesScript(CurrentTileUrl(), CurrentTileOptions()));
    return ok;
}

QWebEngineProfile *RouteMap::MapProfile()
{
    // One per process: two profiles may not share a storage folder. It lives until the
    // application ends, after every page that uses it.
    static QWebEngineProfile *profile = [] {
        auto *p = new QWebEngineProfile(QStringLiteral("rovana-map"), QCoreApplication::instance());
        p->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        // 256 MiB of disk cache.
        p->setHttpCacheMaximumSize(256 * 1024 * 1024);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        // Tile servers ask that programs name themselves.
        p->setHttpUserAgent(p->httpUserAgent() + QStringLiteral(" RovanaViewer/") +
                            FileVersionText());
        return p;
    }();
    return profile;
}

RouteMap::RouteMap(QWebEngineView *WebBrowser, QDoubleSpinBox *numLat, QDoubleSpinBox *numLon,
                   const ClipTelemetry *telemetry, QObject *parent)
    : QObject(parent), view_(WebBrowser), numLat_(numLat), numLon_(numLon), telemetry_(telemetry)
{
    // Installs the tile scheme into the profile before any page of this view can request tiles.
    TileHandler();
    view_->setPage(new QWebEnginePage(MapProfile(), view_));
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (!ok)
            return;
        WebBrowserDownloadComplete();
        // loadFinished can fire again on a reload. Only the first successful load creates the map.
        const bool first = !loadedOnce_;
        loadedOnce_ = true;
        GMMapAfterPageLoaded(first);
    });
}

void RouteMap::Start()
{
    view_->load(QUrl(QString::fromLatin1(kMapPageUrl)));
}

void RouteMap::RunScript(const QString &script)
{
    ++pageCalls_;
    view_->page()->runJavaScript(script);
}

void RouteMap::WebBrowserDownloadComplete()
{
    if (mapReady)
        return;
    // The centre is the first fix when it is in range, else DefaultMapPoint. It is set only while
    // no map exists.
    if (!telemetry_->fixes.empty() && IsFixInRange(telemetry_->fixes.front()))
        mapCentre = {telemetry_->fixes.front().latitude, telemetry_->fixes.front().longitude};
    else
        mapCentre = DefaultMapPoint;
}

void RouteMap::GMMapAfterPageLoaded(bool first)
{
    if (!first || mapReady)
        return;
    if (!tilesChosen_) {
        // Nobody chose: the environment's choice, else the tile server.
        QString ignored;
        // The error is dropped: a failing offline set shows up as failing tiles in the page.
        UseTiles(ChooseMapTiles(QString()), &ignored);
    }
    // The map is created first, then the route and marker kept from earlier calls are replayed.
    // mapReady is set only afterwards, so later calls go straight to the page and nothing is sent
    // twice.
    RunScript(DoMapScript(mapCentre, kMapZoom, CurrentTileUrl(), CurrentTileOptions()));
    if (!route_.empty())
        RunScript(AddRoutePointsScript(route_));
    if (positionMarker)
        RunScript(CreateMarkerScript(*positionMarker));
    mapReady = true;
    emit mapCreated();
}

void RouteMap::DrawRoute()
{
    // Adds to what route_ already holds; only ClearRoute empties it. Only the new points are sent
    // to a ready page.
    const std::vector<MapPoint> added = RoutePoints(telemetry_->fixes);
    route_.insert(route_.end(), added.begin(), added.end());
    if (mapReady && !added.empty())
        RunScript(AddRoutePointsScript(added));
    // The marker is created once, at the current centre, and later moves with the coordinate
    // fields.
    if (!positionMarker) {
        positionMarker = mapCentre;
        if (mapReady)
            RunScript(CreateMarkerScript(*positionMarker));
    }
}

void RouteMap::ClearRoute()
{
    // The marker is left in place; only the line is cleared.
    route_.clear();
    if (mapReady)
        RunScript(ClearRouteScript());
}

void RouteMap::numLatPropertiesChange()
{
    if (!mapReady)
        return;
    // Cleared fields read as 0 here.
    mapCentre =
        MapPointForFields(PositionSync::FieldValue(numLat_), PositionSync::FieldValue(numLon_));
    if (positionMarker)
        positionMarker = mapCentre;
    RunScript(MoveToScript(mapCentre));
}

} // namespace rovana
