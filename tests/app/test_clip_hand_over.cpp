// A clip given to a second start reaches the running viewer, which opens it as a drop.
#include "app/ClipHandOver.h"
#include "app/SingleInstance.h"
#include "app/TfrmMain.h"
#include "playback/PlayerSession.h"
#include "support/sample_card.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

// This test process plays the running viewer: it holds the lock and listens in a runtime
// folder of its own, which the second start shares.
struct RunningViewer
{
    QTemporaryDir runtime;
    QTemporaryDir programDir;
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    std::unique_ptr<SingleInstance> lock;
    ClipHandOverServer server;

    RunningViewer()
    {
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        lock = std::make_unique<SingleInstance>();
        QDir(programDir.path()).mkpath("env");
    }
    ~RunningViewer() { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    // Starts the real viewer as a second start with `args` from `workDir`; returns its exit
    // code and the paths this "viewer" received meanwhile.
    std::pair<int, QStringList> secondStart(const QStringList &args, const QString &workDir)
    {
        QStringList received;
        QObject::connect(&server, &ClipHandOverServer::clipHandedOver,
                         [&received](const QString &p) { received << p; });
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ROVANA_PROGRAM_DIR", programDir.path());
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(workDir);
        QEventLoop loop;
        QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        second.start(rovana::testing::binDir() + "/rovana-viewer", args);
        loop.exec(); // serves the hand-over while the second start waits for it
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished();
            ADD_FAILURE() << "the second start did not end";
        }
        QObject::disconnect(&server, nullptr, nullptr, nullptr);
        return {second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1, received};
    }
};

TEST(ClipHandOver, SecondStartHandsItsClipToTheRunningViewerAndEnds)
{
    RunningViewer viewer;
    ASSERT_TRUE(viewer.lock->acquired());
    ASSERT_TRUE(viewer.server.Listen());
    QTemporaryDir clips;
    QDir(clips.path()).mkpath("Normal");
    const QString clip = clips.path() + "/Normal/REC 0001.avi"; // a space, as file managers pass
    QFile f(clip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    const struct
    {
        QStringList args;
        QString workDir;
        QString received; // the one path the viewer gets
    } cases[] = {
        {{clip}, clips.path(), clip},
        {{"Normal/REC 0001.avi"}, clips.path(), clip},               // relative to the second start
        {{clips.path() + "/missing.avi", clip}, clips.path(), clip}, // first file of %F
        {{}, clips.path(), ""}, // no clip: the viewer only comes to the front
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(',').toStdString());
        const auto [exitCode, received] = viewer.secondStart(c.args, c.workDir);
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(received, QStringList{c.received});
    }
}

TEST(ClipHandOver, SecondStartWithoutAListeningViewerStillEndsWithZero)
{
    RunningViewer viewer; // holds the lock but never listens (a viewer still starting, or hung)
    ASSERT_TRUE(viewer.lock->acquired());
    const auto [exitCode, received] = viewer.secondStart({"/nowhere/clip.avi"}, QDir::tempPath());
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(received.isEmpty());
}

TEST(ClipHandOver, HandedClipOpensAsADropAndOtherFilesAreIgnored)
{
    QTemporaryDir program;
    QDir(program.path()).mkpath("env");
    qputenv("ROVANA_PROGRAM_DIR", program.path().toUtf8());
    qputenv("ROVANA_CARD_ROOTS", program.path().toUtf8() + "/no-card");
    const QString card = rovana::testing::sharedSampleCard();
    const QStringList avis = QDir(card + "/Normal").entryList({"*.avi"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(avis.isEmpty());
    const QString clip = QDir(card + "/Normal").absoluteFilePath(avis.first());
    QFile text(program.filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    {
        TfrmMain w;
        w.show();
        w.showMinimized();
        w.TakeHandedClip(text.fileName());
        EXPECT_TRUE(w.session->currentClipPath.isEmpty());
        EXPECT_FALSE(w.isMinimized()); // came to the front all the same
        w.TakeHandedClip(clip);
        EXPECT_EQ(w.session->currentClipPath, clip);
        EXPECT_EQ(w.windowTitle(), w.CaptionBase + " - " + clip);
    }
    qunsetenv("ROVANA_PROGRAM_DIR");
    qunsetenv("ROVANA_CARD_ROOTS");
}

} // namespace
