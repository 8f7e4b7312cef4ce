#pragma once
#include "display/MapScripts.h"
#include "display/MapTiles.h"
#include "telemetry/ClipTelemetry.h"

#include <QObject>
#include <optional>
#include <vector>

class QDoubleSpinBox;
class QWebEngineView;
class QWebEngineProfile;

namespace rovana {

// The route map in the browser control WebBrowser: the clip's route as a lime line and one
// marker that follows the coordinate fields. The page (map.html with Leaflet) is loaded from
// the program's resources; the route, marker and centre are kept here as well, so calls made
// before the map exists show once it is created.
class RouteMap : public QObject
{
    Q_OBJECT
public:
    // `telemetry` is the window's clip telemetry (its fixes are read by the download-complete
    // handling and DrawRoute); numLat/numLon are the coordinate fields the map follows.
    RouteMap(QWebEngineView *WebBrowser, QDoubleSpinBox *numLat, QDoubleSpinBox *numLon,
             const ClipTelemetry *telemetry, QObject *parent = nullptr);

    // Window show: loads the map page into the browser control.
    void Start();

    // The browser finished loading: sets the centre while no map exists.
    void WebBrowserDownloadComplete();
    // The page loaded: on the first load only, creates the map and sets mapReady.
    void GMMapAfterPageLoaded(bool first);
    // Appends the valid fixes to the route in one call; creates the marker once.
    void DrawRoute();
    // Removes every point of the route.
    void ClearRoute();
    // Either coordinate field changed: the centre and the marker follow (after mapReady).
    void numLatPropertiesChange();

    bool mapReady = false;
    MapPoint mapCentre{37.47969, 126.88412};
    // The one marker's position, once created.
    std::optional<MapPoint> positionMarker;

    const std::vector<MapPoint> &routePoints() const { return route_; }
    // The number of calls made into the page (to check that playback costs little).
    int pageCallCount() const { return pageCalls_; }

    // To be called in main before the QApplication exists: the web engine refuses to run as
    // root with its sandbox on, and wants shared OpenGL contexts.
    static void PrepareProcess();

    // The shared web profile: persistent, with a disk cache, so tiles seen once are kept. It
    // serves offline tiles through the tile scheme.
    static QWebEngineProfile *MapProfile();

    // Chooses where the tiles of every map page come from; a page already shown switches at
    // once. False, with a message in `error`, when an offline set cannot be opened: its
    // tiles then all fail and the page says so.
    bool UseTiles(const MapTileChoice &choice, QString *error);
    // The tile layer of the current choice, as DoMap and SetTiles take it.
    static QString CurrentTileUrl();
    static QString CurrentTileOptions();

signals:
    // The map has been created in the page (mapReady became true).
    void mapCreated();

private:
    void RunScript(const QString &script);
    static void SetCurrentTiles(const QString &url, const QString &options);

    QWebEngineView *view_;
    QDoubleSpinBox *numLat_;
    QDoubleSpinBox *numLon_;
    const ClipTelemetry *telemetry_;
    std::vector<MapPoint> route_;
    int pageCalls_ = 0;
    bool loadedOnce_ = false;
    bool tilesChosen_ = false;
};

} // namespace rovana
