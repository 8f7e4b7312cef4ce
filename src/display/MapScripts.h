#pragma once
#include "telemetry/ClipTelemetry.h"

#include <QString>
#include <vector>

namespace rovana {

struct MapPoint
{
    double latitude = 0;
    double longitude = 0;
    bool operator==(const MapPoint &) const = default;
};

// Used for any map coordinate that is unknown or exactly 0.
inline constexpr MapPoint DefaultMapPoint{55.755826, 37.6173};
inline constexpr int kMapZoom = 17;

// The map page inside the program's resources.
inline constexpr const char *kMapPageUrl = "qrc:/map/map.html";

// The position the map follows for the coordinate fields' values: each coordinate that is
// exactly 0 (an empty field reads as 0) is replaced by the default point's.
MapPoint MapPointForFields(double lat, double lon);

// The route's points: the fixes that lie on the globe, in order.
std::vector<MapPoint> RoutePoints(const std::vector<GpsFix> &fixes);

// Calls into the page (map.html), numbers written so that they read back exactly.
// `tileOptions` is a JSON object text of the tile layer's options (TileLayerOptionsJson).
QString DoMapScript(const MapPoint &centre, int zoom, const QString &tileUrl,
                    const QString &tileOptions);
QString SetTilesScript(const QString &tileUrl, const QString &tileOptions);
// The points as one flat array, latitude and longitude in turn.
QString AddRoutePointsScript(const std::vector<MapPoint> &points);
QString ClearRouteScript();
QString CreateMarkerScript(const MapPoint &at);
QString MoveToScript(const MapPoint &at);

} // namespace rovana
