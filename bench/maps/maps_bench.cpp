// bench_maps [--no-tiles] [CARD_ROOT]: three measurements, each beside its reference in the same
// run.
//   1. Tiles: 100 MB of tiles written under /tmp as an MBTiles file and as a {z}/{x}/{y}.png
//      folder; the same random tiles read from both, median per tile (the folder is the
//      reference).
//   2. Card map of a card of 500 clips (built with make-sample-card under /tmp when no root
//      is given): from ShowCard to the routes drawn on the page, cold (nothing remembered)
//      and warm (the second look); the reference is reading every clip's telemetry once in
//      a plain loop. Then new windows showing the remembered tracks, page load included,
//      against new windows of a card without clips (the page alone).
//   3. Place search over the 500 remembered tracks: median of 101 searches at points of the
//      tracks; the reference is the distance from every fix to the place (haversine).
// --no-tiles leaves out the first. BENCH_DROP_CACHES=1 (root only) drops the file cache
// before the cold passes.
//
//   QT_QPA_PLATFORM=offscreen bench_maps      (or under xvfb-run)
//
// The slow card: the 500-clip card served at 40 MB/s by the slow-card bench's server
// (build/bin/slow_card_fs, or bench/slow_card/slow_card_fs.py where it is not built):
//   slow_card_fs /tmp/rovana-bench-card-500 MNT --rate 40 &  bench_maps --no-tiles MNT
#include "display/CardMapWindow.h"
#include "display/MbTilesSource.h"
#include "display/RouteMap.h"
#include "display/TileFolderSource.h"
#include "library/ClipTrackCache.h"
#include "telemetry/TelemetryReader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace rovana;

namespace {

bool DropFileCache()
{
    if (qEnvironmentVariable("BENCH_DROP_CACHES") != QLatin1String("1"))
        return false;
    ::sync();
    QFile control(QStringLiteral("/proc/sys/vm/drop_caches"));
    return control.open(QIODevice::WriteOnly) && control.write("3\n") == 2;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct TileKey
{
    int z, x, y;
};

// 100 MB of tiles of 4 KiB at zoom levels 10 to 16 around one city, as both sets.
std::vector<TileKey> MakeTileSets(const QString &mbtiles, const QString &folder)
{
    constexpr int kTileBytes = 4096;
    constexpr int kTiles = 100 * 1024 * 1024 / kTileBytes;
    std::vector<TileKey> keys;
    for (int z = 10; z <= 16 && int(keys.size()) < kTiles; ++z) {
        const int side = std::min(1 << (z - 6), 160);
        const int x0 = (1 << z) / 2, y0 = (1 << z) / 3;
        for (int x = x0; x < x0 + side && int(keys.size()) < kTiles; ++x)
            for (int y = y0; y < y0 + side && int(keys.size()) < kTiles; ++y)
                keys.push_back({z, x, y});
    }
    QFile::remove(mbtiles);
    QDir(folder).removeRecursively();
    QRandomGenerator rng(7);
    QByteArray tile(kTileBytes, 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-tiles");
        db.setDatabaseName(mbtiles);
        db.open();
        QSqlQuery q(db);
        q.exec("PRAGMA journal_mode=OFF");
        q.exec("CREATE TABLE metadata (name text, value text)");
        q.exec("INSERT INTO metadata VALUES ('minzoom','10'),('maxzoom','16'),('format','png')");
        q.exec("CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, "
               "tile_data blob)");
        db.transaction();
        q.prepare("INSERT INTO tiles VALUES (?, ?, ?, ?)");
        for (const TileKey &k : keys) {
            rng.fillRange(reinterpret_cast<quint32 *>(tile.data()), kTileBytes / 4);
            q.bindValue(0, k.z);
            q.bindValue(1, k.x);
            q.bindValue(2, (1 << k.z) - 1 - k.y);
            q.bindValue(3, tile);
            q.exec();
            const QString dir = QStringLiteral("%1/%2/%3").arg(folder).arg(k.z).arg(k.x);
            QDir().mkpath(dir);
            QFile f(QStringLiteral("%1/%2.png").arg(dir).arg(k.y));
            f.open(QIODevice::WriteOnly);
            f.write(tile);
        }
        db.commit();
        // The index every MBTiles writer makes: tiles are found by it.
        q.exec("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)");
        db.close();
    }
    QSqlDatabase::removeDatabase("bench-tiles");
    return keys;
}

void BenchTiles()
{
    const QString mbtiles = QStringLiteral("/tmp/rovana-bench-tiles.mbtiles");
    const QString folder = QStringLiteral("/tmp/rovana-bench-tiles");
    QElapsedTimer made;
    made.start();
    const std::vector<TileKey> keys = MakeTileSets(mbtiles, folder);
    std::printf("tiles: %zu tiles, MBTiles file %.1f MB (made in %.1f s)\n", keys.size(),
                QFileInfo(mbtiles).size() / 1e6, made.elapsed() / 1e3);

    QString error;
    auto db = MbTilesSource::Open(mbtiles, &error);
    TileFolderSource dir(folder);
    if (!db) {
        std::printf("tiles: %s\n", qPrintable(error));
        return;
    }
    QRandomGenerator rng(11);
    for (const bool cold : {true, false}) {
        if (cold && !DropFileCache())
            continue;
        std::vector<double> fromDb, fromDir;
        for (int i = 0; i < 4000; ++i) {
            const TileKey &k = keys[rng.bounded(int(keys.size()))];
            QElapsedTimer t;
            t.start();
            const bool a = db->TileAt(k.z, k.x, k.y).has_value();
            fromDb.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            const bool b = dir.TileAt(k.z, k.x, k.y).has_value();
            fromDir.push_back(t.nsecsElapsed() / 1e6);
            if (!a || !b)
                std::printf("tiles: tile %d/%d/%d missing\n", k.z, k.x, k.y);
        }
        const double mDb = Median(fromDb), mDir = Median(fromDir);
        std::printf("tiles (%s): median per tile MBTiles %.3f ms, folder %.3f ms (reference); "
                    "MBTiles/folder = %.2f\n",
                    cold ? "file cache dropped" : "file cache warm", mDb, mDir, mDb / mDir);
    }
    QFile::remove(mbtiles);
    QDir(folder).removeRecursively();
}

QString MakeCard()
{
    const QString root = QStringLiteral("/tmp/rovana-bench-card-500");
    if (QFile::exists(root + "/.complete"))
        return root;
    QDir(root).removeRecursively();
    // 166 clips a folder + the HD clip = 499 AVI clips and one MP4, a minute each.
    const int rc =
        QProcess::execute(QStringLiteral(ROVANA_BIN_DIR) + "/make-sample-card",
                          {root, "--clips", "166", "--copies", "--seconds", "60", "--front",
                           "320x240", "--rear", "160x120", "--hd", "320x240"});
    if (rc != 0)
        return {};
    QFile done(root + "/.complete");
    done.open(QIODevice::WriteOnly);
    return root;
}

// Shows the card and waits for its routes on the page; the time taken in milliseconds, and in
// `firstMs` when the first drives read were on the page (-1: none before the whole card).
double TimedCardMap(CardMapWindow &window, const QString &root, double *firstMs = nullptr)
{
    QEventLoop loop;
    QObject::connect(&window, &CardMapWindow::routesShown, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    double first = -1;
    const QMetaObject::Connection part = QObject::connect(&window, &CardMapWindow::partShown, [&] {
        if (first < 0)
            first = t.nsecsElapsed() / 1e6;
    });
    window.ShowCard(root);
    if (!window.Shown())
        loop.exec();
    QObject::disconnect(part);
    if (firstMs)
        *firstMs = first;
    return t.nsecsElapsed() / 1e6;
}

void BenchCardMapAndSearch(QString root)
{
    if (root.isEmpty())
        root = MakeCard();
    if (root.isEmpty()) {
        std::printf("card map: no card\n");
        return;
    }
    const QStringList paths = CardTrackClipPaths(root);
    std::printf("card map: %lld clips with telemetry at %s\n", qlonglong(paths.size()),
                qPrintable(root));

    // Reference: every clip's telemetry read once, one after another.
    DropFileCache();
    QElapsedTimer t;
    t.start();
    std::size_t fixes = 0;
    for (const QString &p : paths) {
        ClipTelemetry telemetry;
        ReadClipTelemetry(QFile::encodeName(p).toStdString(), telemetry);
        fixes += telemetry.fixes.size();
    }
    const double plainMs = t.nsecsElapsed() / 1e6;

    CardMapWindow window;
    window.resize(1000, 700);
    window.show();
    // The page is made first, so the cold figure is the card's, not the web engine's start.
    TimedCardMap(window, QDir::tempPath() + "/rovana-bench-no-card");

    ClipTrackCache::Shared().Clear();
    DropFileCache();
    double coldFirst = -1;
    const double cold = TimedCardMap(window, root, &coldFirst);
    std::vector<double> warm;
    for (int i = 0; i < 11; ++i)
        warm.push_back(TimedCardMap(window, root));
    // The card read again with its tracks remembered, without the page (as a new window or a
    // changed card would need before drawing).
    std::vector<double> warmData;
    for (int i = 0; i < 11; ++i) {
        QElapsedTimer d;
        d.start();
        const CardMapData data = LoadCardMap(root, ClipTrackCache::Shared());
        warmData.push_back(d.nsecsElapsed() / 1e6);
    }
    // New windows with the tracks remembered: from the window made to the routes drawn, the
    // page's own load included. The reference is a new window of a card without clips, made
    // in turn with them: the page alone.
    const auto newWindow = [](const QString &card) {
        QElapsedTimer w;
        w.start();
        CardMapWindow window2;
        window2.resize(1000, 700);
        window2.show();
        TimedCardMap(window2, card);
        return w.nsecsElapsed() / 1e6;
    };
    std::vector<double> fresh, freshEmpty;
    for (int i = 0; i < 5; ++i) {
        fresh.push_back(newWindow(root));
        freshEmpty.push_back(newWindow(QDir::tempPath() + "/rovana-bench-no-card"));
    }
    std::printf("card map: %zu drives, %zu fixes\n", window.Data().routes.size(), fixes);
    std::printf("card map: warm data only (list, stat, trips, routes) median %.1f ms\n",
                Median(warmData));
    std::printf("card map: remembered tracks drawn in a new window median %.1f ms; reference (a "
                "new window of a card without clips) %.1f ms; routes drawn after the page in "
                "%.1f ms; new/reference = %.2f\n",
                Median(fresh), Median(freshEmpty), Median(fresh) - Median(freshEmpty),
                Median(fresh) / Median(freshEmpty));
    std::printf("card map: cold, the first drives read on the map after %.1f ms\n", coldFirst);
    std::printf("card map: cold %.1f ms, warm median %.1f ms; reference (plain read of every "
                "clip's telemetry) %.1f ms; cold/reference = %.2f, warm/reference = %.3f\n",
                cold, Median(warm), plainMs, cold / plainMs, Median(warm) / plainMs);

    // Place search over the remembered tracks at points the tracks pass.
    const std::vector<TrackRef> &tracks = window.Data().tracks;
    QRandomGenerator rng(5);
    std::vector<double> search, reference;
    std::size_t hits = 0, near = 0;
    for (int i = 0; i < 101; ++i) {
        const TrackRef &track = tracks[rng.bounded(int(tracks.size()))];
        if (track->points.empty())
            continue;
        const TrackPoint &p = track->points[rng.bounded(int(track->points.size()))];
        QElapsedTimer s;
        s.start();
        hits += ClipsPassingNear(tracks, p.latitude, p.longitude, kDefaultPlaceRadius).size();
        search.push_back(s.nsecsElapsed() / 1e6);
        s.restart();
        for (const TrackRef &tr : tracks)
            for (const TrackPoint &q : tr->points)
                near += DistanceMetres(p.latitude, p.longitude, q.latitude, q.longitude) <=
                        kDefaultPlaceRadius;
        reference.push_back(s.nsecsElapsed() / 1e6);
    }
    std::printf("place search: %zu tracks, median %.3f ms a search (%zu clips found in all); "
                "reference (haversine to every fix) %.3f ms; search/reference = %.2f\n",
                tracks.size(), Median(search), hits, Median(reference),
                Median(search) / Median(reference));
    (void)near;
}

} // namespace

int main(int argc, char **argv)
{
    RouteMap::PrepareProcess();
    QApplication app(argc, argv);
    std::printf("(the machine is shared: compare the ratios, not the times)\n");
    QStringList args = app.arguments().mid(1);
    if (!args.removeAll(QStringLiteral("--no-tiles")))
        BenchTiles();
    BenchCardMapAndSearch(args.value(0));
    return 0;
}
