// The arguments of both programs as a shell gives them: help and version on stdout with
// exit 0, usage errors on stderr with exit 2, and no display needed for any of them.
#include "support/sample_card.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// An exit code of -1 stands for a run that crashed or did not end, so it never matches an expected
// 0 or 2.
struct ProgramRun
{
    int exitCode = -1;
    QString out, err;
};

ProgramRun runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Answers must come without a display and without opening a window.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(rovana::testing::binDir() + "/" + program, args);
    ProgramRun r;
    // A run gets 20 s. A hung program is killed and reaped, and the case is recorded as failed
    // along with its arguments.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString()
                      << " did not end";
        return r;
    }
    // A crash maps to -1, not to whatever exit code Qt reports.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(CommandLines, HelpVersionAndUsageErrorsOfBothPrograms)
{
    // The same version macro the programs print, so the expected texts follow the build.
    const QString version = QStringLiteral(ROVANA_VERSION_TEXT);
    const struct
    {
        const char *program;
        QStringList args;
        int exitCode;
        QString out; // expected start of stdout (empty: stdout stays empty)
        QString err; // expected part of stderr (empty: stderr stays empty)
    } cases[] = {
        {"rovana-viewer", {"--help"}, 0, "Usage: rovana-viewer [OPTION] [CLIP...]\n", ""},
        {"rovana-viewer", {"-h"}, 0, "Usage: rovana-viewer", ""},
        {"rovana-viewer", {"--version"}, 0, "rovana-viewer " + version + "\n", ""},
        {"rovana-viewer", {"-v"}, 0, "rovana-viewer " + version + "\n", ""},
        {"rovana-viewer", {"--verbose"}, 2, "", "Unknown option 'verbose'"},
        {"rovana-viewer", {"-x", "clip.avi"}, 2, "", "Try 'rovana-viewer --help'."},
        {"rovana", {"--help"}, 0, "Usage: rovana telemetry CLIP", ""},
        {"rovana", {"-h"}, 0, "Usage: rovana telemetry CLIP", ""},
        {"rovana", {"--version"}, 0, "rovana " + version + "\n", ""},
        {"rovana", {"-v"}, 0, "rovana " + version + "\n", ""},
        {"rovana", {"version"}, 0, "rovana " + version + "\n", ""},
        {"rovana", {}, 2, "", "Usage: rovana telemetry CLIP"},
        {"rovana", {"frobnicate"}, 2, "", "unknown command 'frobnicate'"},
        {"rovana", {"--frobnicate"}, 2, "", "unknown option '--frobnicate'"},
        {"rovana", {"--help", "list"}, 2, "", "Try 'rovana --help'."},
    };
    for (const auto &c : cases) {
        // Each failure is labelled with the program and the arguments of its case.
        SCOPED_TRACE(std::string(c.program) + " " + c.args.join(' ').toStdString());
        const ProgramRun r = runProgram(c.program, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        if (c.out.isEmpty())
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        else
            EXPECT_TRUE(r.out.startsWith(c.out)) << r.out.toStdString();
        if (c.err.isEmpty())
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
}

TEST(CommandLines, BothHelpsNameTheirOptionsInTheSameWords)
{
    const QString options = "Options:\n"
                            "  -h, --help     show this help and exit\n"
                            "  -v, --version  show the version and exit\n";
    const ProgramRun viewer = runProgram("rovana-viewer", {"--help"});
    const ProgramRun cli = runProgram("rovana", {"--help"});
    // The option block must close both helps, word for word, line breaks included.
    EXPECT_TRUE(viewer.out.endsWith(options)) << viewer.out.toStdString();
    EXPECT_TRUE(cli.out.endsWith(options)) << cli.out.toStdString();
    // Every command of the companion is listed.
    for (const char *command : {"telemetry", "list", "device", "clock", "timezones"})
        EXPECT_TRUE(cli.out.contains(
            QRegularExpression(QStringLiteral("^(Usage: |  or:  )rovana %1\\b").arg(command),
                               QRegularExpression::MultilineOption)))
            << command;
}

} // namespace
