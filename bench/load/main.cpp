// Load figures for the viewer, each part on its own (peak memory is per process):
//
//   bench_load list [CARD]   a card of 2,000 clips (built with make-sample-card --copies when
//                            no CARD is given) listed through ClipLibrary from the event loop:
//                            the longest stall of a 1 ms heartbeat, the time until every
//                            "Info." cell is filled, and the peak resident memory (maxrss)
//   bench_load draw          an hour of telemetry (3,600 fixes, 36,000 samples) read from a
//                            clip file, then drawn as a clip open does (RouteMap::ClearRoute
//                            and DrawRoute, SensorGraph::DrawSensorBackground and
//                            DrawSensorTraces): the time until the graph is painted on the
//                            screen and the page has drawn a frame with the whole route
//   bench_load export [N]    N (10) still-picture exports of one clip started at once through
//                            ExportSession; all must finish and succeed
//
// Run under xvfb-run -a or with QT_QPA_PLATFORM=offscreen.
#include "../support/Heartbeat.h"
#include "../support/PageScript.h"
#include "display/RouteMap.h"
#include "display/SensorGraph.h"
#include "export/ExportSession.h"
#include "library/ClipLibrary.h"
#include "library/ProbeCache.h"
#include "make_sample_card/SampleDrive.h"
#include "make_sample_card/TelemetryWriter.h"
#include "platform/Messages.h"
#include "telemetry/TelemetryReader.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

using namespace rovana;
using rovana::bench::Eval;
using rovana::bench::Heartbeat;

namespace {

double MaxRssMb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

bool MakeCard(const QString &root, const QStringList &options)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(ROVANA_BIN_DIR "/make-sample-card"), QStringList{root} + options);
    return tool.waitForFinished(-1) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

int ListCard(QString root)
{
    QTemporaryDir scratch;
    if (root.isEmpty()) {
        // 666 clips in each of three folders plus the HD and MP4 clips of Normal: 2,000.
        root = scratch.path() + "/card";
        if (!MakeCard(root, {"--copies", "--clips", "666", "--seconds", "1", "--fps", "2"}))
            return 1;
    }
    QDir().mkpath(scratch.path() + "/prog/env");
    qputenv("ROVANA_PROGRAM_DIR", (scratch.path() + "/prog").toLocal8Bit());
    qputenv("ROVANA_CARD_ROOTS", QDir::cleanPath(root).toLocal8Bit());
    const double rssBefore = MaxRssMb();

    QWidget window;
    QComboBox cboDrive(&window);
    QRadioButton chkAll(&window), chkNormal(&window), chkEvent(&window), chkEmergency(&window);
    QButtonGroup group;
    for (QRadioButton *b : {&chkAll, &chkNormal, &chkEvent, &chkEmergency})
        group.addButton(b);
    chkAll.setChecked(true);
    QTableView grdFilesTV(&window);
    grdFilesTV.resize(800, 600);
    window.resize(1000, 700);
    window.show();
    ClipLibrary library(&cboDrive, &chkAll, &chkNormal, &chkEvent, &chkEmergency, &grdFilesTV);

    QEventLoop loop;
    QObject::connect(&library, &ClipLibrary::ProbesFinished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    double listedMs = 0;
    // The scan lists the card on a worker thread: the rows are shown when it hands them over.
    QObject::connect(&library, &ClipLibrary::ScanFinished,
                     [&] { listedMs = clock.nsecsElapsed() / 1e6; });
    Heartbeat heartbeat;
    heartbeat.Start();
    // The window's start-up steps, from the event loop as at show, so the heartbeat sees them.
    // Each step is its own event, so the stall names the slowest one.
    double stepMs[3] = {};
    QTimer::singleShot(0, [&] {
        clock.start();
        library.FillDriveList();
        stepMs[0] = clock.nsecsElapsed() / 1e6;
        QTimer::singleShot(0, [&] {
            const qint64 t = clock.nsecsElapsed();
            library.ReadCardSettings();
            stepMs[1] = (clock.nsecsElapsed() - t) / 1e6;
            QTimer::singleShot(0, [&] {
                const qint64 t = clock.nsecsElapsed();
                library.ScanAtStartup();
                stepMs[2] = (clock.nsecsElapsed() - t) / 1e6;
                if (!library.ProbesPending())
                    loop.quit();
            });
        });
    });
    loop.exec();
    const double totalMs = clock.nsecsElapsed() / 1e6;
    const double stall = heartbeat.Stop();
    std::printf("clips listed            %d\n", library.RecordCount());
    std::printf("rows shown after        %.1f ms\n", listedMs);
    std::printf("all Info. cells after   %.1f ms\n", totalMs);
    std::printf("longest UI stall        %.1f ms (target < 50)\n", stall);
    std::printf("  FillDriveList %.1f ms, ReadCardSettings %.1f ms, ScanAtStartup %.1f ms\n",
                stepMs[0], stepMs[1], stepMs[2]);
    std::printf("peak memory (maxrss)    %.1f MB (%.1f MB before the card; target < 200)\n",
                MaxRssMb(), rssBefore);
    return library.RecordCount() == 2000 && stall < 50 && MaxRssMb() < 200 ? 0 : 2;
}

// Queues a script after those already sent that, once the page has rendered a frame, puts
// `token` in the page title; Wait() returns when the title has come (or at once if it has).
// Scripts run in the order sent, so the answer comes after everything queued before it is
// in the page and drawn.
class FrameWatch
{
public:
    FrameWatch(QWebEngineView &view, const QString &token)
    {
        QObject::connect(&view, &QWebEngineView::titleChanged, &loop_, [this, token](auto &t) {
            if (t == token) {
                seen_ = true;
                loop_.quit();
            }
        });
        view.page()->runJavaScript(
            QStringLiteral("requestAnimationFrame(function(){setTimeout(function(){"
                           "document.title='%1';},0);});")
                .arg(token));
    }
    bool Wait()
    {
        QTimer::singleShot(60000, &loop_, &QEventLoop::quit);
        if (!seen_)
            loop_.exec();
        return seen_;
    }

private:
    QEventLoop loop_;
    bool seen_ = false;
};

double EpochMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int DrawHour()
{
    // An hour-long clip's telemetry, as the recorder writes it, behind a small RIFF header.
    QTemporaryDir scratch;
    const std::string clip = (scratch.path() + "/hour.avi").toStdString();
    {
        const sample::Bytes block = sample::TelemetryBlock(sample::DriveRecords(0, 3600),
                                                           sample::DriveSamples(0, 3600, true));
        sample::Bytes file;
        sample::PutTag(file, "RIFF");
        sample::PutLe32(file, uint32_t(block.size() + 4));
        sample::PutTag(file, "AVI ");
        file.insert(file.end(), block.begin(), block.end());
        FILE *f = std::fopen(clip.c_str(), "wb");
        if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size())
            return 1;
        std::fclose(f);
    }
    ClipTelemetry telemetry;
    QElapsedTimer clock;
    clock.start();
    if (!ReadClipTelemetry(clip, telemetry).ok())
        return 1;
    const double readMs = clock.nsecsElapsed() / 1e6;

    QWidget window;
    auto *numLat = new QDoubleSpinBox(&window);
    auto *numLon = new QDoubleSpinBox(&window);
    auto *view = new QWebEngineView(&window);
    view->setGeometry(0, 40, 436, 489);
    SensorGraph graph(&window);
    graph.move(440, 0);
    window.resize(1300, 540);
    window.show();
    RouteMap map(view, numLat, numLon, &telemetry);
    QEventLoop ready;
    QObject::connect(&map, &RouteMap::mapCreated, &ready, &QEventLoop::quit);
    map.Start();
    QTimer::singleShot(60000, &ready, &QEventLoop::quit);
    ready.exec();
    if (!map.mapReady)
        return 1;
    // The map exists long before a clip is opened: let the page create and show it before
    // the clock starts.
    if (!FrameWatch(*view, "settled 1").Wait() || !FrameWatch(*view, "settled 2").Wait())
        return 1;
    // Times inside the page: when the route call starts and ends running there.
    Eval(*view, "(function(){var add=AddRoutePoints;AddRoutePoints=function(){"
                "var t=performance.timeOrigin+performance.now();add.apply(null,arguments);"
                "rovana.benchIn=t;rovana.benchOut=performance.timeOrigin+performance.now();};})()");

    // As a clip open does: the route is replaced, then the graph redrawn; the clock stops
    // when the graph is on the screen and the page has drawn a frame with the route. The page
    // works while the graph is drawn, as in the viewer.
    clock.restart();
    const double sentAt = EpochMs();
    map.ClearRoute();
    map.DrawRoute();
    FrameWatch routeFrame(*view, "route drawn");
    const double callMs = clock.nsecsElapsed() / 1e6;
    const qint64 graphStart = clock.nsecsElapsed();
    graph.DrawSensorBackground();
    graph.DrawSensorTraces(telemetry.samples);
    const double tracesMs = (clock.nsecsElapsed() - graphStart) / 1e6;
    graph.imgSensor->repaint();
    const double graphMs = (clock.nsecsElapsed() - graphStart) / 1e6;
    const bool drawn = routeFrame.Wait();
    const double totalMs = clock.nsecsElapsed() / 1e6;

    const QVariantList page =
        Eval(*view, "[rovana.route.getLatLngs().length,rovana.benchIn,rovana.benchOut]").toList();
    const int points = page.value(0).toInt();
    const double inMs = page.value(1).toDouble() - sentAt;
    const double outMs = page.value(2).toDouble() - sentAt;
    std::printf("telemetry read          %.1f ms (%zu fixes, %zu samples)\n", readMs,
                telemetry.fixes.size(), telemetry.samples.size());
    std::printf("ClearRoute + DrawRoute  %.1f ms (the user-interface thread's part)\n", callMs);
    std::printf("sensor graph drawn      %.1f ms (traces %.1f ms, then painted on the screen)\n",
                graphMs, tracesMs);
    std::printf("route call in the page  starts %.1f ms, ends %.1f ms after it was sent\n", inMs,
                outMs);
    std::printf("graph and route shown   %.1f ms (%d points; target < 100)\n", totalMs, points);
    return telemetry.fixes.size() == 3600 && telemetry.samples.size() == 36000 && points == 3600 &&
                   drawn && totalMs < 100
               ? 0
               : 2;
}

int ExportMany(int count)
{
    QTemporaryDir scratch;
    const QString card = scratch.path() + "/card";
    if (!MakeCard(card, {"--clips", "1", "--seconds", "6"}))
        return 1;
    const QString clip =
        QDir(card + "/Normal").entryInfoList({"*.avi"}, QDir::Files).value(0).filePath();
    QDir().mkpath(scratch.path() + "/prog/env");
    qputenv("ROVANA_PROGRAM_DIR", (scratch.path() + "/prog").toLocal8Bit());
    QStringList messages;
    SetMessageSink([&](const MessageRecord &m) {
        messages << m.text;
        return true;
    });

    QLabel lblMessage;
    ExportSession session(
        &lblMessage, [&] { return clip; }, nullptr);
    int next = 0;
    session.chooseFolder = [&](const QString &) {
        const QString folder = scratch.path() + "/out" + QString::number(++next);
        QDir().mkpath(folder);
        return folder;
    };
    int ended = 0, succeeded = 0;
    QEventLoop loop;
    QObject::connect(&session, &ExportSession::consoleRunEnded, [&](int, bool ok) {
        ++ended;
        succeeded += ok;
        if (ended == count)
            loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    Heartbeat heartbeat;
    heartbeat.Start();
    for (int i = 0; i < count; ++i)
        session.btnImgSaveFrontClick();
    const int started = session.consoleRuns.size();
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    loop.exec();
    const double ms = clock.nsecsElapsed() / 1e6;
    int pictures = 0;
    for (int i = 1; i <= next; ++i)
        pictures += QDir(scratch.path() + "/out" + QString::number(i))
                        .entryList({"*.jpg", "*.jpeg", "*.png", "*.bmp"}, QDir::Files)
                        .size();
    std::printf("exports started         %d at once\n", started);
    std::printf("exports finished        %d, succeeded %d, in %.1f ms\n", ended, succeeded, ms);
    std::printf("pictures written        %d\n", pictures);
    std::printf("longest UI stall        %.1f ms\n", heartbeat.Stop());
    std::printf("messages                %s\n", qPrintable(messages.join(" | ")));
    session.EndAllRuns();
    ResetMessageSink();
    return started == count && ended == count && succeeded == count ? 0 : 2;
}

} // namespace

int main(int argc, char **argv)
{
    RouteMap::PrepareProcess();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString part = args.value(0);
    if (part == "list")
        return ListCard(args.value(1));
    if (part == "draw")
        return DrawHour();
    if (part == "export")
        return ExportMany(args.size() > 1 ? args[1].toInt() : 10);
    std::fprintf(stderr, "usage: bench_load list [CARD] | draw | export [N]\n");
    return 1;
}
