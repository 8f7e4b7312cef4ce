#include "display/MapTiles.h"

#include "platform/IniFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace rovana {

MapTileChoice ChooseMapTiles(const QString &iniPath)
{
    const QString env = qEnvironmentVariable("ROVANA_TILE_URL");
    if (!env.isEmpty()) {
        // A template has {z}; anything else names a file or folder on this computer.
        if (env.contains(QLatin1String("{z}")) && !QFileInfo::exists(env))
            return {env, {}};
        return {{}, env};
    }
    const QString kept = ReadString(iniPath, QStringLiteral("MAP"), QStringLiteral("TILES"), {});
    if (!kept.isEmpty())
        return {{}, kept};
    return {QString::fromLatin1(kDefaultTileUrl), {}};
}

void RememberMapTiles(const QString &iniPath, const QString &offlinePath)
{
    WriteViewerOnlyString(iniPath, QStringLiteral("MAP"), QStringLiteral("TILES"), offlinePath);
}

QString TileLayerOptionsJson(const TileSetInfo *offline)
{
    QJsonObject o;
    o[QStringLiteral("maxZoom")] = 19;
    if (!offline) {
        o[QStringLiteral("attribution")] = QString::fromUtf8(kOsmAttribution);
    } else {
        o[QStringLiteral("minZoom")] = 0;
        // Levels past the deepest one held are drawn scaled from it; the same for the
        // shallowest, so the whole range stays usable.
        o[QStringLiteral("minNativeZoom")] = offline->minZoom;
        o[QStringLiteral("maxNativeZoom")] = offline->maxZoom;
        // Leaflet shows attribution as HTML; the file's text is shown as it is written.
        o[QStringLiteral("attribution")] = offline->attribution.toHtmlEscaped();
        if (offline->bounds) {
            const auto &b = *offline->bounds;
            o[QStringLiteral("bounds")] =
                QJsonArray{QJsonArray{b[1], b[0]}, QJsonArray{b[3], b[2]}};
        }
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace rovana
