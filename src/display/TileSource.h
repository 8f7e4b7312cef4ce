#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace rovana {

// What the map page needs to know of an offline tile set besides the tiles themselves.
struct TileSetInfo
{
    int minZoom = 0;
    int maxZoom = 19; // the deepest level the set holds; the page scales beyond it
    // west, south, east, north in degrees, when the set names them.
    std::optional<std::array<double, 4>> bounds;
    QString format = QStringLiteral("png");
    QString attribution;
};

struct Tile
{
    QByteArray data;
    QByteArray mimeType;
};

// Offline map tiles by zoom, column and row in the XYZ order the page asks for (row 0 at the
// north). Not thread-safe: one thread at a time.
class TileSource
{
public:
    virtual ~TileSource() = default;
    // The tile, or nothing when the set does not hold it (or it cannot be read).
    virtual std::optional<Tile> TileAt(int z, int x, int y) = 0;
    virtual const TileSetInfo &Info() const = 0;
};

// Opens an MBTiles file or a folder of {z}/{x}/{y}.png|jpg|webp tiles. Nothing with a
// message in `error` when the path is missing, not SQLite, or lacks the tiles table.
std::unique_ptr<TileSource> OpenTileSource(const QString &path, QString *error);

// The MIME type of a tile by its format name or file suffix ("png", "jpg", "webp"...).
QByteArray TileMimeType(const QString &format);

} // namespace rovana
