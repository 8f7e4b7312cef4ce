// bench_route_draw [FIXES]: a damaged clip's fixes (2,000,000 scattered over a region by
// default) drawn on the route map page. Measured from the call until the page answers with
// its line's point count: the route as drawn (thinned) beside, in the same run, the same
// fixes sent to the page whole (the reference). The thinning alone is timed as well.
//
//   xvfb-run -a bench_route_draw
#include "display/MapScripts.h"
#include "display/RouteMap.h"
#include "display/RouteThinning.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

using namespace rovana;

namespace {

int PageCount(QWebEngineView &view, const QString &script)
{
    int count = -1;
    QEventLoop loop;
    view.page()->runJavaScript(script, [&](const QVariant &v) {
        count = v.toInt();
        loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("ROVANA_TILE_URL", "http://127.0.0.1:9/{z}/{x}/{y}.png");
    RouteMap::PrepareProcess();
    QApplication app(argc, argv);
    const int fixes = argc > 1 ? std::atoi(argv[1]) : 2'000'000;

    ClipTelemetry telemetry;
    for (qint64 i = 0; i < fixes; ++i) {
        GpsFix f;
        f.latitude = 37 + double(i * 7919 % 10007) * 1e-5;
        f.longitude = 126 + double(i * 104729 % 10009) * 1e-5;
        telemetry.fixes.push_back(f);
    }
    QWebEngineView view;
    view.resize(436, 489);
    view.show();
    QDoubleSpinBox lat, lon;
    RouteMap map(&view, &lat, &lon, &telemetry);
    QEventLoop ready;
    QObject::connect(&map, &RouteMap::mapCreated, &ready, &QEventLoop::quit);
    map.Start();
    ready.exec();

    QElapsedTimer timer;
    timer.start();
    const std::vector<MapPoint> thinned = ThinRoute(RoutePoints(telemetry.fixes));
    const double thinMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    map.DrawRoute();
    const int drawnCount = PageCount(view, QStringLiteral("rovana.route.getLatLngs().length"));
    const double drawnMs = timer.nsecsElapsed() / 1e6;

    map.ClearRoute();
    PageCount(view, QStringLiteral("0"));
    timer.restart();
    view.page()->runJavaScript(AddRoutePointsScript(RoutePoints(telemetry.fixes)));
    const int wholeCount = PageCount(view, QStringLiteral("rovana.route.getLatLngs().length"));
    const double wholeMs = timer.nsecsElapsed() / 1e6;

    std::printf("fixes: %d\n", fixes);
    std::printf("thinning alone:            %9.1f ms -> %zu points\n", thinMs, thinned.size());
    std::printf("drawn (thinned) on page:   %9.1f ms, %d points on the line\n", drawnMs,
                drawnCount);
    std::printf("reference (all fixes):     %9.1f ms, %d points on the line\n", wholeMs,
                wholeCount);
    std::printf("ratio drawn / reference:   %9.3f\n", wholeMs > 0 ? drawnMs / wholeMs : 0);
    return 0;
}
