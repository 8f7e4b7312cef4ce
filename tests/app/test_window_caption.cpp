// The caption a window manager shows: exactly the program's own, with nothing appended by
// the toolkit. Needs an X display (the test command runs under Xvfb); skipped without one.
#include "support/sample_card.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The names of the top-level windows on the display, as xwininfo reports them.
QStringList windowNames()
{
    QProcess info;
    info.start("xwininfo", {"-root", "-tree"});
    if (!info.waitForFinished(5000))
        return {};
    QStringList names;
    static const QRegularExpression quoted("^\\s*0x[0-9a-f]+ \"(.*)\": \\(");
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
        const QRegularExpressionMatch m = quoted.match(line);
        if (m.hasMatch())
            names << m.captured(1);
    }
    return names;
}

TEST(WindowCaption, ReadsExactlyAsTheProgramSetsIt)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X display";
    const QString card = rovana::testing::sharedSampleCard();
    const QStringList avis = QDir(card + "/Normal").entryList({"*.avi"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(avis.isEmpty());
    const QString clip = QDir(card + "/Normal").absoluteFilePath(avis.first());

    QTemporaryDir program, runtime;
    QDir(program.path()).mkpath("env");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ROVANA_PROGRAM_DIR", program.path());
    env.insert("ROVANA_CARD_ROOTS", program.path() + "/no-card");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess viewer;
    viewer.setProcessEnvironment(env);
    viewer.start(rovana::testing::binDir() + "/rovana-viewer", {clip});
    ASSERT_TRUE(viewer.waitForStarted());

    const QString expected = "Rovana Viewer [" ROVANA_VERSION_TEXT "] - " + clip;
    QStringList ours;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        ours = windowNames().filter("Rovana Viewer [");
        if (ours.contains(expected))
            break;
        QThread::msleep(200);
    }
    viewer.terminate();
    viewer.waitForFinished(10000);
    EXPECT_EQ(ours, QStringList{expected});
}

} // namespace
