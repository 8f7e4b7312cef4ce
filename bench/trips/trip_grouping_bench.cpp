// bench_trip_grouping [CARD_ROOT]: groups the clips of a card into trips and prints, side by
// side, the median of 21 runs of
//   - the reference: the warm listing of the card's three folders (one directory read and
//     one stat per clip, rows remembered, lengths from the probe cache), which the library
//     does anyway before it groups,
//   - the grouping of those rows,
// and the read system calls the process made during the groupings (from /proc/self/io,
// less the calls of reading that file), which shows that grouping reads no file.
// Without a root it builds a card of ten drives of 200 one-second clips with
// make-sample-card.
#include "library/ClipFolderScan.h"
#include "library/ClipRowCache.h"
#include "library/MediaProbe.h"
#include "library/TripGrouping.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace rovana;

namespace {

constexpr int kRuns = 21;

qint64 readSyscalls()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("syscr:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.path() + "/card";
    if (argc <= 1) {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedChannels);
        tool.start(ROVANA_BIN_DIR "/make-sample-card",
                   {root, "--drive", "200", "--drives", "10", "--seconds", "1", "--fps", "1",
                    "--front", "64x36", "--rear", "32x18", "--copies"});
        if (!tool.waitForFinished(-1) || tool.exitCode() != 0) {
            std::fprintf(stderr, "make-sample-card failed\n");
            return 1;
        }
    }
    if (!root.endsWith('/'))
        root += '/';
    QuietMediaLibraryLog();

    // The first listing probes every clip (its length); the runs below find them known.
    ClipRowCache cache;
    QVector<ClipRecord> rows;
    for (const QString &folder : CategoryFolders(ClipCategory::All))
        rows += cache.ListFolder(root + folder);
    FillInfo(rows);

    std::vector<double> listing, grouping;
    qint64 groupingReads = 0;
    int trips = 0;
    QElapsedTimer clock;
    for (int run = 0; run < kRuns; ++run) {
        clock.start();
        QVector<ClipRecord> listed;
        for (const QString &folder : CategoryFolders(ClipCategory::All))
            listed += cache.ListFolder(root + folder);
        listing.push_back(clock.nsecsElapsed() / 1e6);

        const qint64 before = readSyscalls();
        const qint64 counterOnly = readSyscalls() - before; // reading the counter itself
        const qint64 start = readSyscalls();
        clock.start();
        const QVector<Trip> grouped = GroupClipRecords(listed);
        grouping.push_back(clock.nsecsElapsed() / 1e6);
        groupingReads += readSyscalls() - start - counterOnly;
        trips = int(grouped.size());
    }
    const double list = median(listing), group = median(grouping);
    std::printf("trip grouping, %lld clips in %d trips (median of %d runs; machine shared)\n",
                static_cast<long long>(rows.size()), trips, kRuns);
    std::printf("  reference: warm listing of the three folders  %8.3f ms\n", list);
    std::printf("  grouping of the listed rows                   %8.3f ms  (%.2fx the listing)\n",
                group, group / list);
    std::printf("  read system calls during the %d groupings:    %lld\n", kRuns,
                static_cast<long long>(groupingReads));
    return 0;
}
