// The telemetry read on a worker: only the latest clip's result is delivered, on the loader's
// thread, and a read error arrives as an error.
#include "display/TelemetryLoader.h"
#include "display/TelemetryReadAhead.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>
#include <stop_token>

namespace rovana {
namespace {

// Processes events until `done` holds or five seconds pass.
bool WaitFor(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A reader whose clip "slow" waits for release(), and "search" (a byte search through a large
// file) until it is asked to stop, counted in `stopped`; every clip gives as many fixes as its
// name is long, and "bad" fails as an unreadable card does.
struct FakeReader
{
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> stopped = std::make_shared<QSemaphore>();

    TelemetryLoader::ReadFunction function() const
    {
        return [gate = gate, stopped = stopped](const std::string &path, ClipTelemetry &t,
                                                std::stop_token stop) {
            if (path == "slow")
                gate->acquire();
            if (path == "search") {
                QSemaphore asked;
                std::stop_callback onStop(stop, [&] { asked.release(); });
                if (!asked.tryAcquire(1, 5000))
                    return TelemetryReadResult{}; // never asked: the test fails on `stopped`
                stopped->release();
                return TelemetryReadResult{TelemetryReadStatus::Cancelled, {}};
            }
            if (path == "bad")
                return TelemetryReadResult{TelemetryReadStatus::CannotOpen, "Input/output error"};
            t.fixes.resize(path.size());
            return TelemetryReadResult{};
        };
    }
    void release() { gate->release(); }
};

struct Delivered
{
    QStringList loaded, failed, dropped;
    std::vector<size_t> fixes;
    Qt::HANDLE thread = nullptr;

    explicit Delivered(TelemetryLoader &loader)
    {
        loader.onLoaded = [this](const QString &path, ClipTelemetry &t) {
            loaded << path;
            fixes.push_back(t.fixes.size());
            thread = QThread::currentThreadId();
        };
        loader.onFailed = [this](const QString &path, const QString &text) {
            failed << path + ": " + text;
        };
        QObject::connect(&loader, &TelemetryLoader::Dropped,
                         [this](const QString &path) { dropped << path; });
    }
};

TEST(TelemetryLoader, AResultForAnEarlierClipIsDroppedWhenItArrivesLate)
{
    FakeReader reader;
    TelemetryLoader loader(nullptr, reader.function());
    Delivered d(loader);
    loader.Load("slow");
    loader.Load("quick");
    ASSERT_TRUE(WaitFor([&] { return !d.loaded.isEmpty(); }));
    EXPECT_EQ(d.loaded, QStringList{"quick"});
    EXPECT_EQ(d.fixes, std::vector<size_t>{5});
    EXPECT_EQ(d.thread, QThread::currentThreadId());

    reader.release();
    ASSERT_TRUE(WaitFor([&] { return !d.dropped.isEmpty(); }));
    EXPECT_EQ(d.dropped, QStringList{"slow"});
    EXPECT_EQ(d.loaded, QStringList{"quick"});
}

TEST(TelemetryLoader, ForgetDropsTheReadInFlight)
{
    FakeReader reader;
    TelemetryLoader loader(nullptr, reader.function());
    Delivered d(loader);
    loader.Load("slow");
    loader.Forget();
    reader.release();
    ASSERT_TRUE(WaitFor([&] { return !d.dropped.isEmpty(); }));
    EXPECT_TRUE(d.loaded.isEmpty());
}

TEST(TelemetryLoader, AReadErrorIsDeliveredAsAnError)
{
    FakeReader reader;
    TelemetryLoader loader(nullptr, reader.function());
    Delivered d(loader);
    loader.Load("bad");
    ASSERT_TRUE(WaitFor([&] { return !d.failed.isEmpty(); }));
    EXPECT_EQ(d.failed, QStringList{"bad: Input/output error"});
    EXPECT_TRUE(d.loaded.isEmpty());
}

// Whatever makes a read's result useless also stops it, so that a stale search does not keep
// the card busy.
TEST(TelemetryLoader, AReadNoLongerWantedIsStopped)
{
    const struct
    {
        const char *name;
        std::function<void(std::unique_ptr<TelemetryLoader> &)> then;
    } cases[] = {
        {"another clip loaded", [](auto &loader) { loader->Load("quick"); }},
        {"forgotten", [](auto &loader) { loader->Forget(); }},
        {"the loader destroyed", [](auto &loader) { loader.reset(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeReader reader;
        auto loader = std::make_unique<TelemetryLoader>(nullptr, reader.function());
        Delivered d(*loader);
        loader->Load("search");
        EXPECT_FALSE(reader.stopped->tryAcquire(1, 50));
        c.then(loader);
        EXPECT_TRUE(reader.stopped->tryAcquire(1, 5000));
        if (loader)
            ASSERT_TRUE(WaitFor([&] { return !d.dropped.isEmpty(); }));
        EXPECT_TRUE(d.failed.isEmpty());
        EXPECT_FALSE(d.loaded.contains("search"));
    }
}

// A loader destroyed while its read still runs: the read ends on its own and delivers nothing.
TEST(TelemetryLoader, AReadOutlivingItsLoaderGoesNowhere)
{
    FakeReader reader;
    bool delivered = false;
    {
        TelemetryLoader loader(nullptr, reader.function());
        loader.onLoaded = [&](const QString &, ClipTelemetry &) { delivered = true; };
        loader.Load("slow");
    }
    reader.release();
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

// The next clip's tables read ahead are handed over once, only for that clip and only when
// read well.
TEST(TelemetryReadAhead, HandsOverTheTablesOfTheClipReadAheadOnly)
{
    FakeReader reader;
    TelemetryReadAhead ahead(nullptr, reader.function());
    ahead.Start("next");
    ASSERT_TRUE(WaitFor([&] { return ahead.Holds("next"); }));
    // Another clip comes first: what was read ahead is not its own, and is forgotten.
    EXPECT_FALSE(ahead.Take("other"));
    EXPECT_FALSE(ahead.Take("next"));

    ahead.Start("next");
    ASSERT_TRUE(WaitFor([&] { return ahead.Holds("next"); }));
    const std::optional<ClipTelemetry> taken = ahead.Take("next");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->fixes.size(), 4u);
    EXPECT_FALSE(ahead.Take("next")) << "handed over twice";

    // A read still running, or one that failed, gives nothing: the clip is read at its open.
    for (const char *clip : {"slow", "bad"}) {
        ahead.Start(clip);
        QThread::msleep(50);
        QCoreApplication::processEvents();
        EXPECT_FALSE(ahead.Take(clip)) << clip;
    }
    reader.release();
}

} // namespace
} // namespace rovana
