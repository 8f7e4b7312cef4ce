// Builds the telemetry corner of the main window from this folder's pieces, reads a clip,
// plays its seconds through the position sync and saves a screenshot, so that a person can
// look at the wiring:  display_preview CLIP.avi OUT.png   (under xvfb-run).
#include "display/ClipTimeText.h"
#include "display/PositionSync.h"
#include "display/RouteMap.h"
#include "display/SensorGraph.h"
#include "telemetry/TelemetryReader.h"
#include "widgets/CompassView.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QLCDNumber>
#include <QLabel>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

using namespace rovana;

int main(int argc, char **argv)
{
    RouteMap::PrepareProcess();
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: display_preview CLIP OUT.png\n");
        return 2;
    }
    ClipTelemetry telemetry;
    const TelemetryReadResult read = ReadClipTelemetry(argv[1], telemetry);
    if (!read.ok()) {
        std::fprintf(stderr, "%s\n", read.errorText.c_str());
        return 1;
    }

    QWidget window;
    window.resize(1300, 600);
    window.setStyleSheet("QWidget { background: #202020; color: white; }");
    // Header Shader1 with the coordinate fields, speed and unit.
    auto *numLat = new QDoubleSpinBox(&window);
    auto *numLon = new QDoubleSpinBox(&window);
    auto *lblKMH = new QLCDNumber(&window);
    auto *lblSpeedUnit = new QLabel("km/h", &window);
    auto *stxTimeStamp = new QLabel("00:00:00", &window);
    auto *latCaption = new QLabel("Latitude", &window);
    auto *lonCaption = new QLabel("Longitude", &window);
    latCaption->setGeometry(850, 4, 60, 18);
    numLat->setGeometry(850, 22, 100, 20);
    lonCaption->setGeometry(960, 4, 60, 18);
    numLon->setGeometry(960, 22, 100, 20);
    lblKMH->setGeometry(1075, 6, 70, 36);
    lblKMH->setSegmentStyle(QLCDNumber::Flat);
    lblKMH->setStyleSheet("color: lime; background: black;");
    lblSpeedUnit->setGeometry(1150, 20, 50, 18);
    stxTimeStamp->setGeometry(20, 300, 100, 20);
    auto *compass = new CompassPanel(&window);
    compass->move(1200, 0);
    auto *WebBrowser = new QWebEngineView(&window);
    WebBrowser->setGeometry(850, 100, 436, 489);
    auto *legend = new SensorLegend(&window);
    legend->move(10, 400 + 94 - 80);
    auto *Panel5 = new SensorGraph(&window);
    Panel5->move(0 + 0, 400);

    PositionSync sync(numLat, numLon, lblKMH, lblSpeedUnit, compass->ooDIBView1);
    RouteMap map(WebBrowser, numLat, numLon, &telemetry);
    QObject::connect(numLat, &QDoubleSpinBox::valueChanged, &map,
                     &RouteMap::numLatPropertiesChange);
    QObject::connect(numLon, &QDoubleSpinBox::valueChanged, &map,
                     &RouteMap::numLatPropertiesChange);

    // FormShow: map start, cursor at the left edge, empty graph.
    window.show();
    map.Start();
    Panel5->MoveSensorCursor(0, 798);
    Panel5->DrawSensorBackground();
    QEventLoop ready;
    QObject::connect(&map, &RouteMap::mapCreated, &ready, &QEventLoop::quit);
    QTimer::singleShot(30000, &ready, &QEventLoop::quit);
    ready.exec();

    // Clip open: route, graph, then the position reports of playback up to the middle.
    map.ClearRoute();
    map.DrawRoute();
    Panel5->DrawSensorBackground();
    if (!telemetry.samples.empty())
        Panel5->DrawSensorTraces(telemetry.samples);
    sync.lastShownSecond = -1;
    const int seconds = static_cast<int>(telemetry.fixes.size());
    const int until = std::max(1, seconds * 2 / 3);
    for (int s = 0; s <= until; ++s) {
        stxTimeStamp->setText(sync.UpdatePositionDisplay(s * 1'000'000LL, telemetry, true));
        Panel5->MoveSensorCursor(s, seconds);
    }
    std::printf("%zu fixes, %zu samples, compass %d\n", telemetry.fixes.size(),
                telemetry.samples.size(), compass->ooDIBView1->angle());

    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit);
    settle.exec();
    return window.grab().save(argv[2]) ? 0 : 1;
}
