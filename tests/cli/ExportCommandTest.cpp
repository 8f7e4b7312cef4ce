// `rovana export` as a script runs it: exit codes, messages, and the file it leaves.
#include "export/ExportMedia.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CommandRun
{
    int exitCode = -1;
    QString out, err;
};

// Runs the built rovana with "export" ahead of args and waits up to two minutes. It returns the
// exit code with stdout and stderr decoded as UTF-8.
CommandRun rovana(const QStringList &args)
{
    QProcess p;
    p.start(ROVANA_BIN_DIR "/rovana", QStringList{"export"} + args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class ExportCommandTest : public ::testing::Test
{
protected:
    // Builds one two-second AVI, shared by every test of the suite. Its name holds a space, so the
    // clip path must reach the program as a single argument.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        clip = dir->filePath("A 1.avi");
        // The recorder's layout: front, sound, rear.
        QProcess::execute(
            "ffmpeg", {"-nostdin", "-v",        "error", "-y",
                       "-f",       "lavfi",     "-i",    "testsrc2=size=320x240:rate=25:duration=2",
                       "-f",       "lavfi",     "-i",    "sine=duration=2",
                       "-f",       "lavfi",     "-i",    "testsrc=size=160x120:rate=25:duration=2",
                       "-map",     "0:v",       "-map",  "1:a",
                       "-map",     "2:v",       "-c:v",  "mjpeg",
                       "-c:a",     "pcm_s16le", clip});
    }
    static void TearDownTestSuite() { delete dir; }
    static inline QTemporaryDir *dir = nullptr;
    static inline QString clip;
};

TEST_F(ExportCommandTest, WrongArgumentsGiveUsage)
{
    // Each row is a wrong command line: nothing, a clip without -o, an unknown layout, a
    // non-numeric start, a backward range, or an unknown option. Every one must exit 2 and print
    // the usage line on stderr.
    const QStringList cases[] = {
        {},
        {clip},
        {clip, "-o", "x.mp4", "--layout", "diagonal"},
        {clip, "-o", "x.mp4", "--from", "abc"},
        {clip, "-o", "x.mp4", "--from", "2", "--to", "1"},
        {clip, "-o", "x.mp4", "--frobnicate"},
    };
    for (const QStringList &args : cases) {
        const CommandRun r = rovana(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage: rovana export CLIP...")) << r.err.toStdString();
    }
}

TEST_F(ExportCommandTest, ExportsTheStretchOrSaysWhyNot)
{
    const QString out = dir->filePath("out.mp4");
    // Keeping 0.5 s to 1.5 s of the 2-second clip should leave about 1.0 s of media, within 0.3 s
    // either way.
    const CommandRun good =
        rovana({clip, "--from", "0.5", "--to", "1.5", "--layout", "pip", "--overlay", "-o", out});
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_EQ(good.out, QString("Successfully saved\n"));
    EXPECT_FALSE(good.err.contains("exporting:")); // no progress when stderr is no terminal
    EXPECT_NEAR(rovana::MediaSeconds(out), 1.0, 0.3);

    // An output folder that does not exist makes the export exit 1 with the system's reason on
    // stderr.
    const CommandRun bad = rovana({clip, "-o", dir->filePath("missing/out.mp4")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.startsWith("The export failed: No such file or directory."))
        << bad.err.toStdString();
    // Hidden files are included in the listing, so the failed run must have left no partial or
    // temporary file beside the clip and the good output.
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"A 1.avi", "out.mp4"}));
}

} // namespace
