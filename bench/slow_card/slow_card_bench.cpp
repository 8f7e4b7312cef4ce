// bench_slow_card: the pieces of the slow-card bench that run inside the program (run.sh
// mounts the card and runs them side by side with the reference reads).
//
//   bench_slow_card append CLIP SECONDS  adds a drive's telemetry chunks to the end of CLIP
//   bench_slow_card telemetry CLIP       the viewer's telemetry read of CLIP, in ms
//   bench_slow_card open CLIP            the main window opening CLIP: ms from OpenClipFile to
//                                        the first picture shown and to the telemetry shown,
//                                        and the window's first paint after show; the
//                                        longest the window's thread was kept from its events
#include "app/AfterFirstPaint.h"
#include "app/TfrmMain.h"
#include "make_sample_card/SampleDrive.h"
#include "make_sample_card/TelemetryWriter.h"
#include "playback/FrameSink.h"
#include "playback/VideoPanel.h"
#include "telemetry/TelemetryReader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace rovana;

namespace {

int Append(const char *clip, int seconds)
{
    const sample::Bytes block = sample::TelemetryBlock(sample::DriveRecords(0, seconds),
                                                       sample::DriveSamples(0, seconds, false));
    std::string why;
    if (!sample::AppendToRiffFile(clip, block, &why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    return 0;
}

int Telemetry(const char *clip)
{
    QElapsedTimer t;
    t.start();
    ClipTelemetry telemetry;
    const TelemetryReadResult r = ReadClipTelemetry(clip, telemetry);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!r.ok()) {
        std::fprintf(stderr, "%s\n", r.errorText.c_str());
        return 1;
    }
    std::printf("telemetry_ms %.1f fixes %zu samples %zu\n", ms, telemetry.fixes.size(),
                telemetry.samples.size());
    return 0;
}

// The longest time the user-interface thread spent away from its event loop while waiting.
double longestStallMs = 0;

bool WaitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t, turn;
    t.start();
    turn.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        longestStallMs = std::max(longestStallMs, double(turn.nsecsElapsed()) / 1e6);
        turn.restart();
    }
    return done();
}

int Open(int argc, char **argv, const char *clip)
{
    QApplication app(argc, argv);
    QTemporaryDir programDir;
    QDir(programDir.path()).mkpath("env");
    qputenv("ROVANA_PROGRAM_DIR", programDir.path().toUtf8());
    qputenv("ROVANA_CARD_ROOTS", programDir.path().toUtf8() + "/no-card");

    TfrmMain w;
    QElapsedTimer t;
    t.start();
    bool painted = false;
    w.show();
    RunAfterFirstPaint(&w, [&] { painted = true; });
    if (!WaitFor([&] { return painted; }, 10000)) {
        std::fprintf(stderr, "the window did not paint\n");
        return 1;
    }
    const double paintMs = double(t.nsecsElapsed()) / 1e6;

    const auto pictures = [&] { return w.pnlFront->Sink()->PresentCount(); };
    const uint64_t before = pictures();
    longestStallMs = 0;
    t.restart();
    w.OpenClipFile(QString::fromLocal8Bit(clip));
    const double openCallMs = double(t.nsecsElapsed()) / 1e6;
    double pictureMs = -1, telemetryMs = -1;
    WaitFor(
        [&] {
            if (pictureMs < 0 && pictures() > before)
                pictureMs = double(t.nsecsElapsed()) / 1e6;
            if (telemetryMs < 0 && !w.telemetry.fixes.empty())
                telemetryMs = double(t.nsecsElapsed()) / 1e6;
            return pictureMs >= 0 && telemetryMs >= 0;
        },
        30000);
    std::printf("window_paint_ms %.1f open_call_ms %.1f first_picture_ms %.1f telemetry_shown_ms "
                "%.1f longest_stall_ms %.1f\n",
                paintMs, openCallMs, pictureMs, telemetryMs, std::max(openCallMs, longestStallMs));
    return pictureMs >= 0 && telemetryMs >= 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "append") == 0)
        return Append(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "telemetry") == 0)
        return Telemetry(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "open") == 0)
        return Open(argc, argv, argv[2]);
    std::fprintf(stderr,
                 "usage: bench_slow_card append CLIP SECONDS | telemetry CLIP | open CLIP\n");
    return 2;
}
