// Opening a clip in the main window while its telemetry is read on a worker: the picture
// does not wait for the read, and the displays follow the read of the clip being played.
#include "app/TfrmMain.h"
#include "display/TelemetryLoader.h"
#include "platform/Messages.h"
#include "playback/FrameSink.h"
#include "playback/MediaPlayer.h"
#include "playback/PlayerSession.h"
#include "playback/VideoPanel.h"
#include "support/sample_card.h"

#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stop_token>

using namespace rovana;

namespace {

// Runs the event loop in 10 ms slices until `done` holds or `ms` passes, so queued calls from the
// loader's worker can reach the window; the result is one last check, so a condition that turns
// true right at the deadline still counts.
bool WaitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A shown main window over a temporary program folder with no card of its own, whose message boxes
// are recorded in `messages` instead of shown, plus `clips`: the shared sample card's AVI clips,
// Normal before Event, each folder sorted by name.
struct Window
{
    QTemporaryDir programDir;
    QStringList messages;
    std::unique_ptr<TfrmMain> w;
    QStringList clips;

    Window()
    {
        QDir(programDir.path()).mkpath("env");
        qputenv("ROVANA_PROGRAM_DIR", programDir.path().toUtf8());
        // Card roots point at a folder that is never created, so the window starts without a card
        // and plays only what a test opens.
        qputenv("ROVANA_CARD_ROOTS", programDir.path().toUtf8() + "/no-card");
        // Every message is accepted by returning true, so nothing waits for an answer; the texts
        // are kept for the tests to compare.
        SetMessageSink([this](const MessageRecord &m) {
            messages << m.text;
            return true;
        });
        w = std::make_unique<TfrmMain>();
        w->show();
        const QString card = rovana::testing::sharedSampleCard();
        for (const QString &folder : {"Normal", "Event"}) {
            for (const QString &name :
                 QDir(card + "/" + folder).entryList({"*.avi"}, QDir::Files, QDir::Name))
                clips << card + "/" + folder + "/" + name;
        }
    }
    // The window is destroyed before the sink and the variables are reset, so it closes under the
    // same settings it was built with.
    ~Window()
    {
        w.reset();
        ResetMessageSink();
        qunsetenv("ROVANA_PROGRAM_DIR");
        qunsetenv("ROVANA_CARD_ROOTS");
    }

    // Puts a loader with `read` in place of the window's own, keeping what it delivers to.
    TelemetryLoader *UseReader(TelemetryLoader::ReadFunction read)
    {
        // The replacement keeps the window's delivery path by copying onLoaded and onFailed from
        // the loader it replaces. This copy has to happen before the window's pointer is changed.
        auto *loader = new TelemetryLoader(w.get(), std::move(read));
        loader->onLoaded = w->telemetryLoader->onLoaded;
        loader->onFailed = w->telemetryLoader->onFailed;
        w->telemetryLoader = loader;
        return loader;
    }

    // Number of pictures the front panel's sink has presented. Tests compare it over time to see
    // that playback goes on.
    uint64_t Pictures() const { return w->pnlFront->Sink()->PresentCount(); }
};

// Reads the clip on the test's own thread with the real reader, giving the tables the window
// should end up with. A failed read is recorded as a test failure, and the tables are still
// returned.
ClipTelemetry ReadDirectly(const QString &clip)
{
    ClipTelemetry t;
    EXPECT_TRUE(ReadClipTelemetry(clip.toStdString(), t).ok());
    return t;
}

TEST(ClipOpenTelemetry, TelemetryArrivingAfterTheFirstPictureFillsTheDisplays)
{
    Window win;
    ASSERT_FALSE(win.clips.isEmpty());
    const QString clip = win.clips[0];
    const ClipTelemetry expected = ReadDirectly(clip);
    // Without fixes in the clip, the emptiness checks that follow would prove nothing.
    ASSERT_FALSE(expected.fixes.empty());
    // The semaphore starts with no permit, so the worker's acquire blocks the read until the test
    // releases it. The shared pointer keeps it alive for as long as the worker's copy of the
    // lambda exists.
    auto gate = std::make_shared<QSemaphore>();
    win.UseReader([gate](const std::string &path, ClipTelemetry &t, std::stop_token) {
        gate->acquire();
        return ReadClipTelemetry(path, t);
    });
    win.w->telemetry = expected; // the previous clip's tables
    win.w->OpenClipFile(clip);
    // OpenClipFile has to clear the old tables at once, not when the new read arrives.
    EXPECT_TRUE(win.w->telemetry.fixes.empty()) << "the previous clip's tables still show";

    // The read is still blocked at this point, so a picture here shows that playback does not wait
    // for telemetry.
    ASSERT_TRUE(WaitFor([&] { return win.Pictures() > 0; })) << "no picture without telemetry";
    EXPECT_TRUE(win.w->telemetry.fixes.empty());
    gate->release();
    ASSERT_TRUE(WaitFor([&] { return !win.w->telemetry.fixes.empty(); }));
    EXPECT_EQ(win.w->telemetry.fixes.size(), expected.fixes.size());
    EXPECT_EQ(win.w->telemetry.samples.size(), expected.samples.size());
    // The second being played shows its fix without waiting for the next second.
    const double shown = win.w->numLat->value();
    EXPECT_TRUE(std::any_of(expected.fixes.begin(), expected.fixes.end(), [&](const GpsFix &f) {
        return std::abs(f.latitude - shown) < 1e-6;
    })) << shown;
    EXPECT_TRUE(win.messages.isEmpty()) << win.messages.join('\n').toStdString();
}

TEST(ClipOpenTelemetry, AResultForThePreviousClipIsDropped)
{
    Window win;
    ASSERT_GE(win.clips.size(), 2);
    const QString first = win.clips[0], second = win.clips[1];
    auto gate = std::make_shared<QSemaphore>();
    // Only the first clip's read is held. Any other path goes straight through the real reader.
    const std::string slow = first.toStdString();
    TelemetryLoader *loader =
        win.UseReader([gate, slow](const std::string &path, ClipTelemetry &t, std::stop_token) {
            if (path != slow)
                return ReadClipTelemetry(path, t);
            gate->acquire();
            // If a stale result were ever applied, the window would show 99 fixes, and the final
            // size check would catch it.
            t.fixes.resize(99); // what must never reach the window
            return TelemetryReadResult{};
        });
    QStringList dropped;
    QObject::connect(loader, &TelemetryLoader::Dropped, [&](const QString &p) { dropped << p; });

    win.w->OpenClipFile(first);
    // Opening the second clip at once makes the first clip's read stale while it is still blocked.
    win.w->OpenClipFile(second);
    const size_t expected = ReadDirectly(second).fixes.size();
    // The second clip's tables arrive while the first read is still held, so a newer read is not
    // queued behind an older one.
    ASSERT_TRUE(WaitFor([&] { return win.w->telemetry.fixes.size() == expected; }));
    gate->release();
    ASSERT_TRUE(WaitFor([&] { return !dropped.isEmpty(); }));
    // Exactly one result is dropped, and it is reported under the first clip's absolute path.
    EXPECT_EQ(dropped, QStringList{QFileInfo(first).absoluteFilePath()});
    EXPECT_EQ(win.w->telemetry.fixes.size(), expected);
}

// Whatever is opened next, the previous clip's read is stopped: a byte search through a
// large stale clip must not keep the card from the clip being played.
TEST(ClipOpenTelemetry, OpeningAnotherClipStopsThePreviousRead)
{
    Window win;
    ASSERT_GE(win.clips.size(), 2);
    const QString card = rovana::testing::sharedSampleCard();
    const QStringList mp4s = QDir(card + "/Normal").entryList({"*.mp4"}, QDir::Files);
    ASSERT_FALSE(mp4s.isEmpty());
    QTemporaryDir dir;
    const QString notRiff = dir.path() + "/junk.avi";
    QFile junk(notRiff);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file is named .avi, but its content does not begin as a RIFF file, so opening it is
    // refused.
    junk.write("JUNK0000");
    junk.close();
    const struct
    {
        const char *name;
        QString path;
    } cases[] = {
        {"another AVI clip", win.clips[1]},
        {"an MP4 clip", card + "/Normal/" + mp4s[0]},
        {"a file that is refused", notRiff},
    };
    // The reader is handed absolute paths, so the held read is recognised by comparing against
    // that form.
    const std::string first = QFileInfo(win.clips[0]).absoluteFilePath().toStdString();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto stopped = std::make_shared<QSemaphore>();
        // Each case gets a fresh reader and semaphore, so `stopped` counts only the stop of its
        // own first read.
        win.UseReader(
            [stopped, first](const std::string &path, ClipTelemetry &t, std::stop_token stop) {
                if (path != first)
                    return ReadClipTelemetry(path, t, stop);
                QSemaphore asked;
                // std::stop_callback runs at once if a stop was already requested, so a stop that
                // comes before registration is not missed.
                std::stop_callback onStop(stop, [&] { asked.release(); });
                // Waits up to 10 s for the stop. Only a real stop signals `stopped`, and either
                // way the read ends as Cancelled.
                if (asked.tryAcquire(1, 10000))
                    stopped->release();
                return TelemetryReadResult{TelemetryReadStatus::Cancelled, {}};
            });
        win.w->OpenClipFile(win.clips[0]);
        win.w->OpenClipFile(c.path);
        EXPECT_TRUE(stopped->tryAcquire(1, 10000));
        // The refused file leaves a message, so the list is cleared before the next case.
        win.messages.clear();
    }
}

TEST(ClipOpenTelemetry, AReadErrorIsShownWhileThePicturePlays)
{
    Window win;
    ASSERT_FALSE(win.clips.isEmpty());
    // Every read fails with CannotOpen and a system error text, whatever the path.
    win.UseReader([](const std::string &, ClipTelemetry &, std::stop_token) {
        return TelemetryReadResult{TelemetryReadStatus::CannotOpen, "Input/output error"};
    });
    const QString clip = QFileInfo(win.clips[0]).absoluteFilePath();
    win.w->OpenClipFile(clip);
    ASSERT_TRUE(WaitFor([&] { return !win.messages.isEmpty(); }));
    // The message reads Cannot open file, then the quoted absolute path, then the error text.
    EXPECT_EQ(win.messages,
              QStringList{QStringLiteral("Cannot open file \"%1\". Input/output error").arg(clip)});
    const uint64_t before = win.Pictures();
    // Pictures are counted after the error is shown. More than two further pictures show that
    // playback carries on past the failure.
    EXPECT_TRUE(WaitFor([&] { return win.Pictures() > before + 2; })) << "the picture stopped";
    EXPECT_TRUE(win.w->playFront->IsOpen());
}

} // namespace
