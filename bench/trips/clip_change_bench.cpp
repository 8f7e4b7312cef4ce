// The pause at each change of clip while a trip plays at 1x: the drive's clips played one
// after the other through FfmpegPlayer, both cameras to frame sinks that take the decoded
// planes as the OpenGL panel does, the wall time of every picture recorded. Side by side in
// one run:
//   prepared  the next clip opened ahead (PrepareNext), as the viewer plays a trip;
//   reopen    the next clip opened only once the previous has ended (an Open at its end,
//             without the window's 500 ms timer): the reference.
// For each the largest pause at a change of clip (last picture of a clip to the first of the
// next), the largest pause between two pictures within a clip (what this machine manages at
// all, also as its 99th percentile), and how many changes took over 1.5 frame intervals (the
// target), the largest change against the clips' frame interval.
//
// Usage: bench_clip_change [--mode prepared|reopen|both] [CARD_ROOT]
//   Without CARD_ROOT a card is made with `make-sample-card --drive 10` in a temporary folder.
//   CARD_ROOT may be on a slow card (bench/slow_card/run.sh --clip-change mounts one).
#include "library/TripGrouping.h"
#include "playback/FfmpegPlayer.h"
#include "playback/FrameSink.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

using namespace rovana;

namespace {

int64_t nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The drive's clips in start order (the card holds one drive).
QStringList driveClips(const QString &root)
{
    std::vector<std::pair<qint64, QString>> clips;
    for (const char *folder : {"Normal", "Event", "Emergency"}) {
        const QDir dir(QDir(root).filePath(folder));
        for (const QString &name : dir.entryList({"*.avi", "*.AVI"}, QDir::Files))
            if (const auto start = ClipNameStartMs(name))
                clips.emplace_back(*start, dir.filePath(name));
    }
    std::sort(clips.begin(), clips.end());
    QStringList out;
    for (const auto &c : clips)
        out << c.second;
    return out;
}

// Pictures of one camera as they reached its sink.
struct Arrivals
{
    std::mutex m;
    std::vector<std::pair<int64_t, int64_t>> seen; // wall µs, clip µs

    void record(int64_t pts)
    {
        const int64_t t = nowUs();
        std::lock_guard lock(m);
        seen.emplace_back(t, pts);
    }
};

struct Figures
{
    int changes = 0;
    int changesOver = 0; // changes longer than 1.5 frame intervals
    double changeMaxMs = 0, changeMeanMs = 0, withinMaxMs = 0, withinP99Ms = 0, intervalMs = 0;
};

// A change of clip is where the clip time goes back; the frame interval is the commonest
// step of the clip time.
Figures measure(const Arrivals &a)
{
    Figures f;
    std::vector<int64_t> steps;
    std::vector<double> changes, within;
    double changeSum = 0;
    for (size_t i = 1; i < a.seen.size(); ++i) {
        const double gapMs = double(a.seen[i].first - a.seen[i - 1].first) / 1000.0;
        if (a.seen[i].second < a.seen[i - 1].second) {
            ++f.changes;
            changes.push_back(gapMs);
            changeSum += gapMs;
            f.changeMaxMs = std::max(f.changeMaxMs, gapMs);
        } else {
            f.withinMaxMs = std::max(f.withinMaxMs, gapMs);
            within.push_back(gapMs);
            steps.push_back(a.seen[i].second - a.seen[i - 1].second);
        }
    }
    if (!steps.empty()) {
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        f.intervalMs = double(steps[steps.size() / 2]) / 1000.0;
    }
    f.changeMeanMs = f.changes ? changeSum / f.changes : 0;
    if (!within.empty()) {
        std::sort(within.begin(), within.end());
        f.withinP99Ms = within[std::min(within.size() - 1, within.size() * 99 / 100)];
    }
    for (double c : changes)
        f.changesOver += c > 1.5 * f.intervalMs;
    return f;
}

// Plays the clips one after another; false when the player stopped on the way.
bool play(const QStringList &clips, bool prepared, Arrivals &front, Arrivals &rear)
{
    FfmpegPlayer player;
    auto sinkOf = [](Arrivals &a) {
        auto sink = std::make_shared<FrameSink>();
        sink->SetTargetSize(QSize(960, 540));
        sink->SetDrawsPlanes(true);
        sink->SetOnPresent([&a](int64_t pts) { a.record(pts); });
        return sink;
    };
    auto f = sinkOf(front), r = sinkOf(rear);
    int current = 0;
    bool done = false, failed = false;
    QObject::connect(&player, &MediaPlayer::OnFileOpen, [&] {
        if (prepared && current + 1 < clips.size())
            player.PrepareNext(clips[current + 1]);
    });
    QObject::connect(&player, &MediaPlayer::OnNextClip, [&] { ++current; });
    QObject::connect(&player, &MediaPlayer::OnOpenFailed, [&] { failed = true; });
    QObject::connect(&player, &MediaPlayer::OnState, [&](PlayerState s) {
        if (s != psEnd)
            return;
        if (++current >= clips.size())
            done = true;
        else
            player.Open(clips[current], f, r);
    });
    player.Open(clips[0], f, r);
    while (!done && !failed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return !failed && current == clips.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy"); // no sound card needed; the sound is still decoded
    QApplication app(argc, argv);
    QString root, mode = "both";
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--mode" && i + 1 < args.size())
            mode = args[++i];
        else
            root = args[i];
    }
    QTemporaryDir tmp;
    if (root.isEmpty()) {
        root = tmp.filePath("card");
        std::printf("making a card: make-sample-card --drive 10 ...\n");
        std::fflush(stdout);
        if (QProcess::execute(QStringLiteral(ROVANA_BIN_DIR "/make-sample-card"),
                              {"--drive", "10", root}) != 0) {
            std::fprintf(stderr, "make-sample-card failed\n");
            return 1;
        }
    }
    const QStringList clips = driveClips(root);
    if (clips.size() < 2) {
        std::fprintf(stderr, "%s: no drive of two clips or more\n", qPrintable(root));
        return 1;
    }
    std::printf("%lld clips from %s (%d cores, machine shared with other builds: busy)\n",
                static_cast<long long>(clips.size()), qPrintable(root),
                QThread::idealThreadCount());
    std::printf("%-9s %-6s %8s %6s %12s %14s %15s %14s %14s %17s\n", "mode", "camera", "changes",
                "over", "interval_ms", "change_max_ms", "change_mean_ms", "within_p99_ms",
                "within_max_ms", "change_max/intvl");
    for (const bool prepared : {true, false}) {
        if ((prepared && mode == "reopen") || (!prepared && mode == "prepared"))
            continue;
        Arrivals front, rear;
        if (!play(clips, prepared, front, rear)) {
            std::fprintf(stderr, "playback stopped before the end of the drive\n");
            return 1;
        }
        for (auto [name, a] : {std::pair{"front", &front}, {"rear", &rear}}) {
            const Figures f = measure(*a);
            std::printf("%-9s %-6s %8d %6d %12.1f %14.1f %15.1f %14.1f %14.1f %17.2f\n",
                        prepared ? "prepared" : "reopen", name, f.changes, f.changesOver,
                        f.intervalMs, f.changeMaxMs, f.changeMeanMs, f.withinP99Ms, f.withinMaxMs,
                        f.intervalMs > 0 ? f.changeMaxMs / f.intervalMs : 0.0);
        }
        std::fflush(stdout);
    }
    return 0;
}
