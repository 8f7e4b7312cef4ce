/*
 * Serves map tiles from a folder laid out as zoom/column/row files, and picks between such a
 * folder and an MBTiles file when a tile set is opened. The constructor scans the folder once for
 * numeric zoom sub-folders to set the zoom range. Each tile request then tries the file suffixes
 * in turn and returns the first non-empty file with its MIME type.
 */
#include "display/TileFolderSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "display/MbTilesSource.h"

namespace rovana {

namespace {
// Tried in this order, so when both 5.png and 5.jpg exist the PNG is served.
const char *const kSuffixes[] = {"png", "jpg", "jpeg", "webp"};
}

TileFolderSource::TileFolderSource(const QString &folder) : folder_(folder)
{
    // The zoom levels present are the folder's numeric sub-folders.
    int lo = 99, hi = -1;
    const QStringList levels = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : levels) {
        bool ok = false;
        const int z = name.toInt(&ok);
        if (ok && z >= 0 && z <= 30)
            lo = std::min(lo, z), hi = std::max(hi, z);
    }
    // With no numeric sub-folder from 0 to 30, the default zoom range of TileSetInfo stays.
    if (hi >= 0)
        info_.minZoom = lo, info_.maxZoom = hi;
}

std::optional<Tile> TileFolderSource::TileAt(int z, int x, int y)
{
    // Zoom z has 2^z columns and rows, so at z = 3 only x and y from 0 to 7 pass.
    if (z < 0 || z > 30 || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
        return std::nullopt;
    const QString stem = QStringLiteral("%1/%2/%3/%4.").arg(folder_).arg(z).arg(x).arg(y);
    for (const char *suffix : kSuffixes) {
        QFile file(stem + QLatin1String(suffix));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        Tile tile{file.readAll(), TileMimeType(QLatin1String(suffix))};
        // An empty file counts as missing, and the next suffix is tried.
        if (!tile.data.isEmpty())
            return tile;
    }
    return std::nullopt;
}

QByteArray TileMimeType(const QString &format)
{
    const QString f = format.toLower();
    if (f == QLatin1String("jpg") || f == QLatin1String("jpeg"))
        return "image/jpeg";
    if (f == QLatin1String("webp"))
        return "image/webp";
    return "image/png";
}

std::unique_ptr<TileSource> OpenTileSource(const QString &path, QString *error)
{
    const QFileInfo info(path);
    // Any directory is taken as a folder set; every other path goes to the MBTiles reader, which
    // fills `error`.
    if (info.isDir())
        return std::make_unique<TileFolderSource>(info.absoluteFilePath());
    return MbTilesSource::Open(path, error);
}

} // namespace rovana
