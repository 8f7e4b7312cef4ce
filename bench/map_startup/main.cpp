// Shows a window with the map corner (coordinate fields and the 436 x 489 browser control),
// measures the time from show to mapReady and to the page confirming its map, draws an hour
// of fixes, and reports the memory of this process and of its web engine helpers.
//
//   xvfb-run -a bench_map_startup        (or QT_QPA_PLATFORM=offscreen bench_map_startup)
#include "../support/PageScript.h"
#include "display/PositionSync.h"
#include "display/RouteMap.h"
#include "widgets/CompassView.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLCDNumber>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

using rovana::bench::Eval;

namespace {

// A memory figure in KiB of a process, from /proc: VmRSS (resident, shared pages counted in
// full) or Pss (shared pages divided among their users, so that sums are fair).
long MemKib(const QString &pid, const char *file, const QByteArray &key)
{
    QFile f("/proc/" + pid + "/" + file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}
long RssKib(const QString &pid)
{
    return MemKib(pid, "status", "VmRSS:");
}
long PssKib(const QString &pid)
{
    return MemKib(pid, "smaps_rollup", "Pss:");
}

// The resident memory of this process's children (the web engine's helper processes),
// counted through their own children as well.
long ChildrenKib(const QString &parent, long (*measure)(const QString &))
{
    long total = 0;
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.value(1) == parent.toUtf8())
            total += measure(pid) + ChildrenKib(pid, measure);
    }
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    rovana::RouteMap::PrepareProcess();
    QApplication app(argc, argv);
    const QString self = QString::number(QCoreApplication::applicationPid());

    rovana::ClipTelemetry telemetry;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *numLat = new QDoubleSpinBox;
    auto *numLon = new QDoubleSpinBox;
    auto *view = new QWebEngineView;
    view->setFixedSize(436, 489);
    layout->addWidget(numLat);
    layout->addWidget(numLon);
    layout->addWidget(view);
    QLCDNumber lcd;
    QLabel unit;
    rovana::CompassView compass;
    rovana::PositionSync sync(numLat, numLon, &lcd, &unit, &compass);
    rovana::RouteMap map(view, numLat, numLon, &telemetry);

    const long rssBefore = RssKib(self);
    QElapsedTimer clock;
    QEventLoop ready;
    QObject::connect(&map, &rovana::RouteMap::mapCreated, &ready, &QEventLoop::quit);
    clock.start();
    window.show();
    map.Start(); // FormShow step 1
    QTimer::singleShot(60000, &ready, &QEventLoop::quit);
    ready.exec();
    const double toReady = clock.nsecsElapsed() / 1e6;
    const bool hasMap = Eval(*view, "rovana.map !== null").toBool();
    const double toConfirmed = clock.nsecsElapsed() / 1e6;

    for (int i = 0; i < 3600; ++i) {
        rovana::GpsFix f;
        f.latitude = 37.5 + i * 1e-5;
        f.longitude = 126.9 + i * 1e-5;
        telemetry.fixes.push_back(f);
    }
    QElapsedTimer routeClock;
    routeClock.start();
    map.DrawRoute();
    const int points = Eval(*view, "rovana.route.getLatLngs().length").toInt();
    const double routeMs = routeClock.nsecsElapsed() / 1e6;

    // Let the page settle (tiles fail or arrive) before reading the memory.
    QEventLoop settle;
    QTimer::singleShot(2000, &settle, &QEventLoop::quit);
    settle.exec();
    const long rssSelf = RssKib(self);
    const long rssHelpers = ChildrenKib(self, RssKib);
    const long pssSelf = PssKib(self);
    const long pssHelpers = ChildrenKib(self, PssKib);

    std::printf("platform               %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("show -> mapReady       %.1f ms\n", toReady);
    std::printf("show -> map confirmed  %.1f ms (page has map: %s)\n", toConfirmed,
                hasMap ? "yes" : "no");
    std::printf("3600-point route       %.1f ms (%d points in the page)\n", routeMs, points);
    std::printf("RSS before map start   %ld KiB\n", rssBefore);
    std::printf("RSS program            %ld KiB\n", rssSelf);
    std::printf("RSS web engine helpers %ld KiB\n", rssHelpers);
    std::printf("RSS total              %ld KiB\n", rssSelf + rssHelpers);
    std::printf("PSS program + helpers  %ld + %ld = %ld KiB\n", pssSelf, pssHelpers,
                pssSelf + pssHelpers);
    return hasMap && points == 3600 ? 0 : 1;
}
