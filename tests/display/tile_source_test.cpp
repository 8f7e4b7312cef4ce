/*
 * Tests the two offline tile sources and the choice among tile providers. Helpers build a real
 * SQLite MBTiles file through QtSql, or a z/x/y folder of files, inside a temporary directory. The
 * tests then open it with MbTilesSource::Open or OpenTileSource and query TileAt and Info. The
 * MBTiles info also feeds TileLayerOptionsJson, whose text is parsed back into JSON to check the
 * layer options. The last test drives RememberMapTiles and ChooseMapTiles against one settings
 * file while setting the tile URL environment variable; each case stores its path first and then
 * reads the choice back.
 */
#include "display/MapTiles.h"
#include "display/MbTilesSource.h"
#include "display/TileFolderSource.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

// One tile to insert; tmsRow is the row as the file stores it, not the XYZ row a caller asks for.
// At zoom z the two are related by tmsRow = 2^z - 1 - y.
struct TileRow
{
    int z, x, tmsRow;
    QByteArray data;
};

// Writes a small MBTiles file: the metadata pairs given (no metadata table when empty and
// `withMetadata` is false) and the tiles, rows in TMS order as the format keeps them.
void MakeMbTiles(const QString &path, const std::vector<std::pair<QString, QString>> &metadata,
                 const std::vector<TileRow> &tiles, bool withTiles = true)
{
    {
        // The connection and query live in an inner block so that every handle on the "fixture"
        // connection is gone before removeDatabase runs; Qt warns when a connection still in use
        // is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        // ASSERT_TRUE in a void helper returns only from this helper; the calling test goes on
        // with whatever was written up to that point.
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // With no pairs there is no metadata table at all, which the bare-file test needs so that
        // the source takes its zoom range from the tiles.
        if (!metadata.empty()) {
            ASSERT_TRUE(q.exec("CREATE TABLE metadata (name text, value text)"));
            for (const auto &[name, value] : metadata) {
                q.prepare("INSERT INTO metadata VALUES (?, ?)");
                q.addBindValue(name);
                q.addBindValue(value);
                ASSERT_TRUE(q.exec());
            }
        }
        // Passing false leaves out the tiles table, so Open must refuse the file with the "no
        // tiles table" reason.
        if (withTiles) {
            ASSERT_TRUE(q.exec("CREATE TABLE tiles (zoom_level integer, tile_column integer, "
                               "tile_row integer, tile_data blob)"));
            for (const TileRow &t : tiles) {
                q.prepare("INSERT INTO tiles VALUES (?, ?, ?, ?)");
                q.addBindValue(t.z);
                q.addBindValue(t.x);
                q.addBindValue(t.tmsRow);
                q.addBindValue(t.data);
                ASSERT_TRUE(q.exec());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first so that a nested z/x/y path can be written in one call; an
    // empty byte array still leaves an empty file behind.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(MbTilesSource, ServesTilesByXyzRowFromTmsRowsWithTheFilesMetadata)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("map.mbtiles");
    // z 2: XYZ row 0 is TMS row 3. A reader that forgets the flip finds "south" for row 0.
    MakeMbTiles(path,
                {{"minzoom", "1"},
                 {"maxzoom", "2"},
                 {"format", "jpg"},
                 {"bounds", "-10.5,40,20,60.25"},
                 {"attribution", "<b>Made</b> & kept"}},
                {{2, 1, 3, "north"}, {2, 1, 0, "south"}, {1, 0, 0, "z1"}});
    QString error;
    auto source = MbTilesSource::Open(path, &error);
    ASSERT_TRUE(source) << error.toStdString();

    // Worked rows: at z 2, XYZ row 0 maps to TMS row 3 ("north"); at z 1, row 1 maps to 2 - 1 - 1
    // = 0 ("z1"). Level 2 has columns 0 to 3, so x 4 is off the grid.
    struct Case
    {
        int z, x, y;
        const char *expected; // nullptr: no tile
    } cases[] = {
        {2, 1, 0, "north"},  {2, 1, 3, "south"},  {1, 0, 1, "z1"}, {2, 2, 0, nullptr}, // absent
        {2, 4, 0, nullptr}, // off the level's grid
        {-1, 0, 0, nullptr}, {40, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.z << "/" << c.x << "/" << c.y);
        const std::optional<Tile> tile = source->TileAt(c.z, c.x, c.y);
        ASSERT_EQ(tile.has_value(), c.expected != nullptr);
        if (tile) {
            EXPECT_EQ(tile->data, QByteArray(c.expected));
            // The metadata format "jpg" sets the MIME type of every tile from this file.
            EXPECT_EQ(tile->mimeType, QByteArray("image/jpeg"));
        }
    }

    const TileSetInfo &info = source->Info();
    EXPECT_EQ(info.minZoom, 1);
    EXPECT_EQ(info.maxZoom, 2);
    ASSERT_TRUE(info.bounds);
    // Bounds keep the file's order of west, south, east, north.
    EXPECT_EQ(*info.bounds, (std::array<double, 4>{-10.5, 40, 20, 60.25}));

    // The page's layer: scaled past level 2, limited to the bounds (south-west, north-east),
    // the attribution shown as text rather than markup.
    const QJsonObject o = QJsonDocument::fromJson(TileLayerOptionsJson(&info).toUtf8()).object();
    EXPECT_EQ(o["maxNativeZoom"].toInt(), 2);
    EXPECT_EQ(o["minNativeZoom"].toInt(), 1);
    EXPECT_EQ(o["attribution"].toString(), "&lt;b&gt;Made&lt;/b&gt; &amp; kept");
    // The layer wants [[south, west], [north, east]] in latitude-longitude order, so
    // -10.5,40,20,60.25 becomes [[40,-10.5],[60.25,20]].
    EXPECT_EQ(QJsonDocument(o["bounds"].toArray()).toJson(QJsonDocument::Compact),
              QByteArray("[[40,-10.5],[60.25,20]]"));
}

TEST(MbTilesSource, WithoutMetadataTheZoomLevelsComeFromTheTiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bare.mbtiles");
    MakeMbTiles(path, {}, {{3, 0, 0, "a"}, {5, 0, 0, "b"}});
    QString error;
    auto source = MbTilesSource::Open(path, &error);
    ASSERT_TRUE(source) << error.toStdString();
    EXPECT_EQ(source->Info().minZoom, 3);
    EXPECT_EQ(source->Info().maxZoom, 5);
    EXPECT_FALSE(source->Info().bounds);
    // At z 5, XYZ row 31 maps to TMS row 32 - 1 - 31 = 0, the stored row. With no format in the
    // metadata, the expected type is image/png.
    EXPECT_EQ(source->TileAt(5, 0, 31)->mimeType, QByteArray("image/png"));
}

TEST(MbTilesSource, RefusesFilesItCannotServeWithAClearMessage)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.mbtiles");
    const QString notSqlite = dir.filePath("notes.mbtiles");
    WriteFile(notSqlite, QByteArray("This is a text file, not a database.\n").repeated(200));
    const QString noTiles = dir.filePath("notiles.mbtiles");
    // A database that holds only a metadata table.
    MakeMbTiles(noTiles, {{"name", "x"}}, {}, false);

    struct Case
    {
        QString path;
        const char *reason;
    } cases[] = {{missing, "does not exist"},
                 {notSqlite, "not an MBTiles"},
                 {noTiles, "no tiles table"},
                 {dir.path(), "not a readable file"}};
    // Each refusal must name the path and contain the reason phrase. The last case passes the
    // temporary directory itself instead of a file.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        EXPECT_FALSE(MbTilesSource::Open(c.path, &error));
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
    EXPECT_FALSE(QFile::exists(missing)); // opening never creates the file
}

TEST(TileFolderSource, ServesZxyFilesOfEachFormatAndNamesTheLevelsPresent)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("4/3/5.png"), "png-tile");
    WriteFile(dir.filePath("4/3/6.webp"), "webp-tile");
    WriteFile(dir.filePath("7/1/1.jpg"), "jpg-tile");
    WriteFile(dir.filePath("7/1/2.png"), ""); // an empty file is no tile
    // A folder whose name is not a number sits beside the levels; the expected range of 4 to 7
    // shows it is not taken for a level.
    QDir().mkpath(dir.filePath("notes"));

    auto source = OpenTileSource(dir.path(), nullptr);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Info().minZoom, 4);
    EXPECT_EQ(source->Info().maxZoom, 7);
    // The MIME type follows the file extension, so jpg gives image/jpeg. Level 4 has columns 0 to
    // 15, so x 16 is off the grid; 4/3/7 has no file at all.
    struct Case
    {
        int z, x, y;
        const char *data, *mime;
    } cases[] = {{4, 3, 5, "png-tile", "image/png"},  {4, 3, 6, "webp-tile", "image/webp"},
                 {7, 1, 1, "jpg-tile", "image/jpeg"}, {7, 1, 2, nullptr, nullptr},
                 {4, 3, 7, nullptr, nullptr},         {4, 16, 0, nullptr, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.z << "/" << c.x << "/" << c.y);
        const auto tile = source->TileAt(c.z, c.x, c.y);
        ASSERT_EQ(tile.has_value(), c.data != nullptr);
        if (tile) {
            EXPECT_EQ(tile->data, QByteArray(c.data));
            EXPECT_EQ(tile->mimeType, QByteArray(c.mime));
        }
    }
}

TEST(MapTiles, TheEnvironmentThenTheSettingsFileThenTheServerChooseTheTiles)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("conf.ini");
    const QString mbtiles = dir.filePath("x.mbtiles");
    WriteFile(mbtiles, "");
    // Without a settings file the choice is not kept, and no file is made for it.
    RememberMapTiles(ini, "/maps/city.mbtiles");
    EXPECT_FALSE(QFile::exists(ini));
    // From here on a settings file exists, so each RememberMapTiles call is stored.
    WriteFile(ini, "[SDDRIVE]\nDEFAULT=/media/card/\n");
    // A non-empty environment value wins over the stored path. A URL lands in serverUrl, and a
    // file or folder path lands in offlinePath even when it does not exist. With neither set, the
    // choice falls back to kDefaultTileUrl.
    struct Case
    {
        QByteArray env;
        QString kept;
        QString server, offline;
    } cases[] = {
        {"", "", kDefaultTileUrl, ""},
        {"", "/maps/city.mbtiles", "", "/maps/city.mbtiles"},
        {"http://tiles.local/{z}/{x}/{y}.png", "/maps/city.mbtiles",
         "http://tiles.local/{z}/{x}/{y}.png", ""},
        {mbtiles.toUtf8(), "/maps/city.mbtiles", "", mbtiles},
        {"/no/such/folder", "", "", "/no/such/folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.env.toStdString() + " | " + c.kept.toStdString());
        qputenv("ROVANA_TILE_URL", c.env);
        RememberMapTiles(ini, c.kept);
        const MapTileChoice choice = ChooseMapTiles(ini);
        EXPECT_EQ(choice.serverUrl, c.server);
        EXPECT_EQ(choice.offlinePath, c.offline);
    }
    qunsetenv("ROVANA_TILE_URL");
    // The last case stored an empty path; expecting "" rather than the "?" default means the key
    // is still there, holding an empty value.
    EXPECT_EQ(ReadString(ini, "MAP", "TILES", "?"), "");
}
