// bench_library_scan [CARD_ROOT]: lists a card of 500 clips (built with make-sample-card
// when no root is given) through the library controller and prints
//   - the cold scan (a new library, so no remembered rows, and an empty probe cache) until
//     every "Info." cell is filled,
//   - ffprobe run once per file over the same clips,
//   - the warm rescan of the unchanged card by the same library: the median of
//     BENCH_WARM_RUNS (21) rescans, each until its rows are in the table and every cell is
//     filled, checked to give the cold scan's rows,
//   - the longest gap of a 1 ms user-interface heartbeat during the cold scan and during
//     all the warm ones.
// With BENCH_DROP_CACHES=1 (root only) the system's file cache is dropped before the cold
// scan and before the ffprobe pass: a card just put in, where every header is read from
// the card. Without it both read from the file cache, the least favourable case for the
// cold-to-warm ratio.
#include "../../tests/support/library_controls.h"
#include "../support/Heartbeat.h"
#include "library/ClipLibrary.h"
#include "library/ProbeCache.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace rovana;
using rovana::bench::Heartbeat;

namespace {

// Empties the kernel's page cache so the next reads come from the device.
bool DropFileCache()
{
    ::sync();
    QFile control(QStringLiteral("/proc/sys/vm/drop_caches"));
    return control.open(QIODevice::WriteOnly) && control.write("3\n") == 2;
}

struct ScanResult
{
    double totalMs;
    double longestBlockMs;
};

ScanResult timedScan(ClipLibrary &library)
{
    Heartbeat heartbeat;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 done = 0;
    // The time is taken when the last cell is filled; painting the rows shown comes after
    // and counts in the longest block only.
    QObject::connect(&library, &ClipLibrary::ProbesFinished, &loop, [&] {
        done = clock.nsecsElapsed();
        loop.quit();
    });
    heartbeat.Start();
    // The scan runs from the event loop, as a click would, so the heartbeat sees its block.
    QTimer::singleShot(0, [&] {
        clock.start();
        library.chkAllClick();
        if (!library.ProbesPending()) {
            done = clock.nsecsElapsed();
            loop.quit();
        }
    });
    loop.exec();
    return {done / 1e6, heartbeat.Stop()};
}

bool sameRows(const QVector<ClipRecord> &a, const QVector<ClipRecord> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const ClipRecord &x = a[i], &y = b[i];
        if (x.fileName != y.fileName || x.dateText != y.dateText || x.info != y.info ||
            x.sizeText != y.sizeText || x.path != y.path || x.modified != y.modified ||
            x.infoKnown != y.infoKnown)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir work;
    QString root = argc > 1 ? QDir(argv[1]).absolutePath() : work.path() + "/card";
    if (argc <= 1) {
        // 166 clips in each of three folders, plus the HD clip and the MP4 of Normal: 500.
        std::printf("building a card of 500 clips...\n");
        std::fflush(stdout);
        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedChannels);
        tool.start(QStringLiteral(ROVANA_BIN_DIR) + "/make-sample-card",
                   {root, "--clips", "166", "--copies", "--seconds", "2"});
        if (!tool.waitForFinished(-1) || tool.exitCode() != 0) {
            std::fprintf(stderr, "make-sample-card failed\n");
            return 1;
        }
    }
    root += '/';
    qputenv("ROVANA_CARD_ROOTS", QDir::cleanPath(root).toLocal8Bit());
    QDir().mkpath(work.path() + "/prog/env");
    qputenv("ROVANA_PROGRAM_DIR", (work.path() + "/prog").toLocal8Bit());

    rovana::testing::LibraryControls ui;
    ui.grdFilesTV.resize(600, 400);
    ui.grdFilesTV.show();
    // Cold: a library that has listed nothing yet and a probe cache with nothing in it.
    const bool dropCaches = qEnvironmentVariableIsSet("BENCH_DROP_CACHES");
    if (dropCaches && !DropFileCache()) {
        std::fprintf(stderr, "cannot drop the file cache (needs root)\n");
        return 1;
    }
    ProbeCache::Shared().Clear();
    const auto libraryOwner = ui.NewLibrary();
    ClipLibrary &library = *libraryOwner;
    library.FillDriveList();
    library.ReadCardSettings();
    const ScanResult cold = timedScan(library);
    const int clips = library.RecordCount();
    int filled = 0;
    for (int i = 0; i < clips; ++i)
        filled += library.Model()->Record(i).infoKnown ? 1 : 0;
    const QVector<ClipRecord> coldRows = library.Model()->Records();

    if (dropCaches)
        DropFileCache();
    QElapsedTimer clock;
    clock.start();
    const bool skipFfprobe = qEnvironmentVariableIsSet("BENCH_SKIP_FFPROBE");
    for (int i = 0; i < clips && !skipFfprobe; ++i) {
        QProcess ffprobe;
        ffprobe.start("ffprobe", {"-hide_banner", library.RecordPath(i)});
        ffprobe.waitForFinished(-1);
    }
    const double ffprobeMs = clock.nsecsElapsed() / 1e6;

    // Warm: the same library rescans the unchanged card.
    const int runs = qEnvironmentVariableIsSet("BENCH_WARM_RUNS")
                         ? std::max(1, qEnvironmentVariableIntValue("BENCH_WARM_RUNS"))
                         : 21;
    std::vector<double> warmMs;
    double warmBlockMs = 0;
    bool warmRowsSame = true;
    const int probesBefore = ProbeCache::Shared().Size();
    for (int run = 0; run < runs; ++run) {
        const ScanResult r = timedScan(library);
        warmMs.push_back(r.totalMs);
        warmBlockMs = std::max(warmBlockMs, r.longestBlockMs);
        warmRowsSame = warmRowsSame && sameRows(library.Model()->Records(), coldRows);
    }
    std::sort(warmMs.begin(), warmMs.end());
    const double warmMedian = warmMs[warmMs.size() / 2];

    std::printf("clips listed:                %d (info filled: %d)\n", clips, filled);
    std::printf("cold scan:                   %9.1f ms  (file cache %s)\n", cold.totalMs,
                dropCaches ? "dropped before it and before ffprobe" : "warm");
    std::printf("ffprobe once per file:       %9.1f ms  (cold scan %.1fx faster; target 10x)\n",
                ffprobeMs, ffprobeMs / cold.totalMs);
    std::printf("warm rescan, median of %2d:   %9.2f ms  (%.0fx faster than cold; target 100x;"
                " fastest %.2f, slowest %.2f)\n",
                runs, warmMedian, cold.totalMs / warmMedian, warmMs.front(), warmMs.back());
    std::printf("warm rows same as cold:      %s; files probed again: %d\n",
                warmRowsSame ? "yes" : "NO", ProbeCache::Shared().Size() - probesBefore);
    std::printf("longest UI block, cold scan: %9.2f ms  (target < 50 ms)\n", cold.longestBlockMs);
    std::printf("longest UI block, warm scans:%9.2f ms\n", warmBlockMs);
    return warmRowsSame ? 0 : 2;
}
