#pragma once
#include "display/TileSource.h"

#include <QString>

namespace rovana {

// Where the map's tiles come from: a tile server's address template, or an offline set (an
// MBTiles file or a tile folder) on this computer.
struct MapTileChoice
{
    QString serverUrl;   // set when tiles come from a server
    QString offlinePath; // set when tiles come from a file or folder
    bool offline() const { return !offlinePath.isEmpty(); }
};

inline constexpr const char *kDefaultTileUrl = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
inline constexpr const char *kOsmAttribution =
    "&copy; <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a> contributors";

// ROVANA_TILE_URL when set (a path to a file or folder, or a server template), else the
// [MAP] TILES path of the settings file at `iniPath`, else the OpenStreetMap server.
MapTileChoice ChooseMapTiles(const QString &iniPath);

// The settings entry that keeps an offline choice ("" returns to the server); written only
// into a settings file that exists (WriteViewerOnlyString).
void RememberMapTiles(const QString &iniPath, const QString &offlinePath);

// The tile layer's options for the page, as a JSON object text: maxNativeZoom, minZoom,
// bounds and attribution of an offline set (attribution as plain text), or the server's.
QString TileLayerOptionsJson(const TileSetInfo *offline);

} // namespace rovana
