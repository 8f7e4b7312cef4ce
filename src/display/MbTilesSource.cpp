/*
 * Serves map tiles out of an MBTiles SQLite file through Qt SQL. Open checks the file on disk and
 * opens a named, read-only connection of its own. It prepares the one tile query up front, then
 * reads the metadata into info_. TileAt reuses that prepared query for every tile. The connection
 * name, the Query holder and the database handle live and die together, and the destructor tears
 * them down query first, connection last.
 */
#include "display/MbTilesSource.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace rovana {

// Defined only here, so the header needs no Qt SQL include. The query is prepared on this source's
// own connection and must not outlive it.
struct MbTilesSource::Query
{
    QSqlQuery tile;
};

namespace {
// Qt keeps connections in a process-wide registry keyed by name, so each source needs a distinct
// name. The atomic counter gives rovana-mbtiles-0, then rovana-mbtiles-1 and so on, even when
// sources are opened from several threads.
QString NextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("rovana-mbtiles-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

MbTilesSource::~MbTilesSource()
{
    // The prepared query goes first: removing a connection while a query still uses it makes Qt
    // warn.
    query_.reset();
    {
        // Only this block holds a handle, so no QSqlDatabase copy is alive when removeDatabase
        // runs below.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    // This also runs when Open fails after addDatabase, so a half-opened source unregisters its
    // connection too.
    QSqlDatabase::removeDatabase(connection_);
}

std::unique_ptr<MbTilesSource> MbTilesSource::Open(const QString &path, QString *error)
{
    // Returns nullptr, which becomes an empty unique_ptr. For example, a missing /maps/a.mbtiles
    // gives "The offline map "/maps/a.mbtiles" cannot be used: the file does not exist." The
    // message is written only when a string was given.
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The offline map \"%1\" cannot be used: %2").arg(path, why);
        return nullptr;
    };
    // SQLite would create a missing file; a map that is not there is an error.
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("the file does not exist."));
    if (!info.isFile() || !info.isReadable())
        return fail(QStringLiteral("it is not a readable file."));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return fail(QStringLiteral("the SQLite driver of Qt is not installed."));

    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<MbTilesSource> source(new MbTilesSource);
    source->connection_ = NextConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), source->connection_);
    db.setDatabaseName(path);
    // Read-only, so opening a map never changes the file.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        return fail(db.lastError().text());

    source->query_ = std::make_unique<Query>(Query{QSqlQuery(db)});
    QSqlQuery &q = source->query_->tile;
    // A file that is not SQLite, or lacks the tiles table, fails here rather than per tile.
    if (!q.prepare(QStringLiteral("SELECT tile_data FROM tiles WHERE zoom_level = ? AND "
                                  "tile_column = ? AND tile_row = ?"))) {
        const QString why = q.lastError().databaseText();
        // The no-tiles-table case is told apart from other failures by SQLite's message text.
        return fail(why.contains(QLatin1String("no such table"))
                        ? QStringLiteral("it holds no tiles table.")
                        : QStringLiteral("it is not an MBTiles (SQLite) file (%1).").arg(why));
    }
    // This runs only after the tile query is ready. Metadata that cannot be read just leaves
    // info_'s defaults.
    source->readMetadata();
    return source;
}

void MbTilesSource::readMetadata()
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    bool haveMin = false, haveMax = false;
    // The metadata table is optional; without it the tiles say which levels exist.
    if (q.exec(QStringLiteral("SELECT name, value FROM metadata"))) {
        while (q.next()) {
            // Names match regardless of case and surrounding spaces, so " MinZoom " counts as
            // minzoom.
            const QString name = q.value(0).toString().trimmed().toLower();
            const QString value = q.value(1).toString().trimmed();
            bool ok = false;
            if (name == QLatin1String("minzoom")) {
                const int z = value.toInt(&ok);
                // Levels outside 0..30 are ignored, the same range TileAt accepts.
                if (ok && z >= 0 && z <= 30)
                    info_.minZoom = z, haveMin = true;
            } else if (name == QLatin1String("maxzoom")) {
                const int z = value.toInt(&ok);
                if (ok && z >= 0 && z <= 30)
                    info_.maxZoom = z, haveMax = true;
            } else if (name == QLatin1String("format")) {
                if (!value.isEmpty())
                    info_.format = value.toLower();
            } else if (name == QLatin1String("attribution")) {
                info_.attribution = value;
            } else if (name == QLatin1String("bounds")) {
                // Order is west, south, east, north. "-180,-85,180,85" is taken; "10,5,5,20" is
                // rejected because west is not below east. A rejected value leaves info_.bounds
                // unchanged.
                const QStringList parts = value.split(QLatin1Char(','));
                std::array<double, 4> b{};
                bool all = parts.size() == 4;
                // A part that is not a number sets all to false, which ends the loop and rejects
                // the bounds.
                for (int i = 0; all && i < 4; ++i)
                    b[i] = parts[i].trimmed().toDouble(&all);
                if (all && b[0] >= -180 && b[2] <= 180 && b[1] >= -90 && b[3] <= 90 &&
                    b[0] < b[2] && b[1] < b[3])
                    info_.bounds = b;
            }
        }
    }
    // The tiles table is scanned only for a level the metadata lacked. An empty table gives a NULL
    // MIN, and then the defaults stay.
    if ((!haveMin || !haveMax) &&
        q.exec(QStringLiteral("SELECT MIN(zoom_level), MAX(zoom_level) FROM tiles")) && q.next() &&
        !q.value(0).isNull()) {
        if (!haveMin)
            info_.minZoom = q.value(0).toInt();
        if (!haveMax)
            info_.maxZoom = q.value(1).toInt();
    }
    // For example, metadata minzoom 14 with tiles only up to 12 gives min 14 and max 12, swapped
    // here to 12..14.
    if (info_.minZoom > info_.maxZoom)
        std::swap(info_.minZoom, info_.maxZoom);
}

std::optional<Tile> MbTilesSource::TileAt(int z, int x, int y)
{
    // Keeping z at 30 or below keeps 1 << z within int. x and y must lie in 0 .. 2^z - 1.
    if (z < 0 || z > 30 || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
        return std::nullopt;
    QSqlQuery &q = query_->tile;
    q.bindValue(0, z);
    q.bindValue(1, x);
    // For example, z 2, y 0 (the northern row) asks for TMS row 3.
    q.bindValue(2, (1 << z) - 1 - y); // TMS rows count from the south
    if (!q.exec() || !q.next())
        return std::nullopt;
    Tile tile{q.value(0).toByteArray(), TileMimeType(info_.format)};
    // Releases the result before the next call re-binds and re-runs the same query.
    q.finish();
    // A stored empty blob counts as no tile.
    if (tile.data.isEmpty())
        return std::nullopt;
    return tile;
}

} // namespace rovana
