// The exports as the main window runs them: dialogs replaced, messages captured, the real
// ffmpeg tool (or a stand-in placed as env/ffmpeg) run on generated clips.
#include "export/ExportSession.h"
#include "export_fixture.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/ProgramDir.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rovana;
using rovana::testing::exportClips;

namespace {

// Each test gets its own program folder through the environment variable, with an env subfolder
// for the settings file and the tool. The message sink and both dialogs are replaced by lambdas
// that record their calls and answer from fields. The session shows progress in a QLabel and reads
// the clip from the clip field.
class ExportSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        QDir().mkpath(programDir.path() + "/env");
        qputenv("ROVANA_PROGRAM_DIR", programDir.path().toLocal8Bit());
        // Every message is recorded; answerYes is the answer given to any message that asks.
        SetMessageSink([this](const MessageRecord &m) {
            messages.push_back(m);
            return answerYes;
        });
        // An empty chosenFolder acts as a cancelled dialog, as the refusal test shows.
        session.chooseFolder = [this](const QString &start) {
            folderStarts << start;
            return chosenFolder;
        };
        session.chooseSaveFile = [this](const QString &start, const QString &offered) {
            saveOffers << start + "|" + offered;
            return chosenFile;
        };
        targets = work.path() + "/shots and clips";
        QDir().mkpath(targets);
    }
    void TearDown() override
    {
        // Runs still going are ended before the message sink and the environment variable are
        // reset.
        session.EndAllRuns();
        ResetMessageSink();
        qunsetenv("ROVANA_PROGRAM_DIR");
    }

    // Waits (on the event loop, where the run callbacks arrive) until no run is under way.
    void waitForRuns()
    {
        // Returns at once when no run is under way. Otherwise it waits for consoleRunEnded with
        // the count at zero, or fails the test after 120 s.
        if (session.consoleRunCount == 0)
            return;
        QEventLoop loop;
        QObject::connect(&session, &ExportSession::consoleRunEnded, &loop, [&] {
            if (session.consoleRunCount == 0)
                loop.quit();
        });
        QTimer::singleShot(120000, &loop, [&] {
            ADD_FAILURE() << "export did not end";
            loop.quit();
        });
        loop.exec();
    }

    QStringList texts(MessageKind kind) const
    {
        QStringList out;
        for (const MessageRecord &m : messages) {
            if (m.kind == kind)
                out << m.text;
        }
        return out;
    }

    // A stand-in for the tool: env/ffmpeg beside the program.
    void placeTool(const QByteArray &script)
    {
        QFile tool(programDir.path() + "/env/ffmpeg");
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(script);
        tool.close();
        // Owner execute permission lets the session start the script as the tool.
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir programDir;
    QTemporaryDir work;
    QString targets;
    QLabel label;
    QString clip;
    // Members are built in declaration order, so label and clip exist before the session that
    // holds the label's address. The lambda reads clip at each call, so a test sets clip before
    // clicking.
    ExportSession session{&label, [this] { return clip; }, nullptr};
    std::vector<MessageRecord> messages;
    bool answerYes = true;
    QString chosenFolder;
    QString chosenFile;
    QStringList folderStarts;
    QStringList saveOffers;
};

TEST_F(ExportSessionTest, StillPicturesOfEachPictureFillTheChosenFolder)
{
    ASSERT_FALSE(exportClips().avi.isEmpty());
    struct Case
    {
        QString clip;
        bool front;
        QString prefix;
        QSize size; // tells the front picture (320x240) from the rear one (160x120)
    } cases[] = {
        {exportClips().avi, true, "FRONT_", {320, 240}},
        {exportClips().avi, false, "REAR_", {160, 120}},
        {exportClips().mp4, true, "FRONT_", {320, 240}},
        {exportClips().mp4, false, "REAR_", {160, 120}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clip.toStdString() + " " + c.prefix.toStdString());
        messages.clear();
        clip = c.clip;
        // Each case writes into its own fresh folder, so the count of 3 pictures applies to that
        // export alone.
        chosenFolder = targets + QString("/set %1").arg(++n);
        QDir().mkpath(chosenFolder);
        c.front ? session.btnImgSaveFrontClick() : session.btnImgSaveRearClick();
        EXPECT_TRUE(label.text().startsWith("Now extracting images from file..."));
        // The run starts inside the click handler, before the event loop turns.
        EXPECT_EQ(session.consoleRunCount, 1);
        waitForRuns();

        EXPECT_EQ(texts(MessageKind::Information), QStringList{"Successfully saved"});
        EXPECT_TRUE(texts(MessageKind::Error).isEmpty())
            << texts(MessageKind::Error).join("\n").toStdString();
        EXPECT_TRUE(label.text().isEmpty());
        // One picture per second of the 3-second clip, numbered from 001, all of the mapped
        // picture.
        const QStringList files = QDir(chosenFolder).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(files.size(), 3);
        for (int i = 0; i < files.size(); ++i) {
            // The name is cut at its first dot: "clip.one.avi" gives, for example,
            // FRONT_clip_001.bmp.
            EXPECT_EQ(files[i], c.prefix + QString("clip_%1.bmp").arg(i + 1, 3, 10, QChar('0')));
            EXPECT_EQ(QImage(chosenFolder + "/" + files[i]).size(), c.size)
                << files[i].toStdString();
        }
        // The chosen folder is stored under IMGSAVE/DIR, and the next dialog starts from it.
        EXPECT_EQ(ReadString(ConfIniPath(), "IMGSAVE", "DIR", QString()), chosenFolder);
    }
    // The first export had no settings file: its dialog started from nothing; the later ones
    // from the folder chosen before.
    ASSERT_EQ(folderStarts.size(), 4);
    EXPECT_EQ(folderStarts[0], QString());
    EXPECT_EQ(folderStarts[1], targets + "/set 1");
    EXPECT_TRUE(QFileInfo(programDir.path() + "/images").isDir());
}

TEST_F(ExportSessionTest, RearClipIsCopiedIntoTheChosenFile)
{
    ASSERT_FALSE(exportClips().avi.isEmpty());
    clip = exportClips().avi;
    chosenFile = targets + "/rear copy.avi";
    session.btnSaveRearClick();
    waitForRuns();
    EXPECT_EQ(texts(MessageKind::Information), QStringList{"Successfully saved"});
    const auto streams = rovana::testing::runProgram(
        "ffprobe",
        {"-v", "error", "-show_entries", "stream=codec_type,width", "-of", "csv=p=0", chosenFile});
    // A single video stream 160 wide shows that only the rear picture was copied.
    EXPECT_EQ(streams.value_or("").trimmed(), QString("video,160"));
    // The folder is stored with a trailing slash.
    EXPECT_EQ(ReadString(ConfIniPath(), "SAVE", "DIR", QString()), targets + "/");

    // Next time the dialog starts in the remembered folder and offers Rear.avi there.
    chosenFile.clear();
    session.btnSaveRearClick();
    // With no folder stored, the first offer starts from nothing. The second starts in the stored
    // folder and offers Rear.avi inside it. The empty chosenFile cancels, so no run starts.
    EXPECT_EQ(saveOffers, (QStringList{"|Rear.avi", targets + "/|" + targets + "/Rear.avi"}));
    EXPECT_EQ(session.rearClipDir, targets + "/");
    EXPECT_EQ(session.consoleRunCount, 0);
}

TEST_F(ExportSessionTest, RefusalsAndCancelStartNothing)
{
    struct Case
    {
        QString clip;
        QString message;
    } cases[] = {
        {QString(), "There is no selected file!"},
        {work.path() + "/movie.mkv",
         "Only AVI and MP4 clips can be exported: " + work.path() + "/movie.mkv"},
    };
    for (const Case &c : cases) {
        clip = c.clip;
        // All three export handlers must refuse the same way, before opening any dialog.
        for (auto handler :
             {&ExportSession::btnImgSaveFrontClick, &ExportSession::btnImgSaveRearClick,
              &ExportSession::btnSaveRearClick}) {
            messages.clear();
            (session.*handler)();
            EXPECT_EQ(texts(MessageKind::Information), QStringList{c.message});
        }
    }
    EXPECT_TRUE(folderStarts.isEmpty());
    EXPECT_TRUE(saveOffers.isEmpty());

    // Cancelled dialogs: nothing remembered, nothing run.
    messages.clear();
    // Both chosenFolder and chosenFile are still empty here, so both dialogs count as cancelled.
    clip = work.path() + "/A1.avi";
    session.btnImgSaveFrontClick();
    session.btnSaveRearClick();
    EXPECT_EQ(folderStarts.size(), 1);
    EXPECT_EQ(saveOffers.size(), 1);
    EXPECT_TRUE(messages.empty());
    // A cancelled export leaves no settings file behind.
    EXPECT_FALSE(ConfIniExists());
    EXPECT_EQ(session.consoleRunCount, 0);
    EXPECT_TRUE(label.text().isEmpty());
}

TEST_F(ExportSessionTest, RefusedSettingsWriteStopsTheExport)
{
    // Without an env folder the chosen place cannot be remembered: the error is shown and
    // no tool is run.
    QDir(programDir.path() + "/env").removeRecursively();
    clip = work.path() + "/A1.avi";
    chosenFolder = targets;
    chosenFile = targets + "/Rear.avi";
    session.btnImgSaveFrontClick();
    session.btnSaveRearClick();
    const QString expected = "Unable to write to " + programDir.path() + "/env/conf.ini";
    // The same error is expected from both exports, because each stops at the settings write.
    EXPECT_EQ(texts(MessageKind::Error), (QStringList{expected, expected}));
    EXPECT_EQ(session.consoleRunCount, 0);
    EXPECT_TRUE(label.text().isEmpty());
}

TEST_F(ExportSessionTest, TypedNewFolderIsCreatedOnlyWhenConfirmed)
{
    placeTool("#!/bin/sh\necho done\n");
    clip = work.path() + "/A1.avi";
    chosenFolder = targets + "/new one";
    // Answering no to the question about creating the folder leaves it uncreated.
    answerYes = false;
    session.btnImgSaveFrontClick();
    EXPECT_FALSE(QFileInfo::exists(chosenFolder));
    EXPECT_EQ(session.consoleRunCount, 0);

    answerYes = true;
    session.btnImgSaveFrontClick();
    EXPECT_TRUE(QFileInfo(chosenFolder).isDir());
    waitForRuns();
    // One question is expected for each of the two attempts.
    EXPECT_EQ(texts(MessageKind::Question).size(), 2);
    // The stand-in exits 0 without writing a picture: that is no success.
    EXPECT_TRUE(texts(MessageKind::Information).isEmpty());
    // The error joins its reason and the tool's output ("done") with a blank line between them.
    EXPECT_EQ(texts(MessageKind::Error),
              QStringList{"The export failed: the tool wrote no pictures.\n\ndone"});
}

TEST_F(ExportSessionTest, FailuresSayWhyAndClearTheProgressText)
{
    clip = work.path() + "/A1.avi";
    chosenFolder = targets;
    struct Case
    {
        QByteArray tool;
        QStringList expectedParts;
    } cases[] = {
        // The tool's failure: its exit status and its last words.
        {"#!/bin/sh\nwhile [ \"$1\" != -i ]; do shift; done\necho 'Input #0, avi'\n"
         "echo \"$2: Invalid data found when processing input\" >&2\nexit 1\n",
         {"exit status 1", "A1.avi: Invalid data found when processing input", "Input #0, avi"}},
        // A failure without a word.
        {"#!/bin/sh\nexit 4\n", {"exit status 4"}},
        // A tool that cannot be started at all.
        {"#!/nonexistent/interpreter\n", {"could not be run", "env/ffmpeg"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool.toStdString());
        messages.clear();
        placeTool(c.tool);
        session.btnImgSaveFrontClick();
        waitForRuns();
        EXPECT_TRUE(texts(MessageKind::Information).isEmpty());
        const QStringList errors = texts(MessageKind::Error);
        ASSERT_EQ(errors.size(), 1);
        for (const QString &part : c.expectedParts)
            EXPECT_TRUE(errors.first().contains(part)) << errors.first().toStdString();
        EXPECT_TRUE(label.text().isEmpty());
    }
}

TEST_F(ExportSessionTest, RunIdsFollowTheCountWhichReturnsToZero)
{
    TRunConsoleAndCaptureThread *first = session.StartConsoleRun({"true"});
    TRunConsoleAndCaptureThread *second = session.StartConsoleRun({"true"});
    // Run ids count from 1, and the next run started after the count returns to zero gets 1 again.
    EXPECT_EQ(first->runId, 1);
    EXPECT_EQ(second->runId, 2);
    EXPECT_EQ(session.consoleRuns, (QList<TRunConsoleAndCaptureThread *>{first, second}));
    waitForRuns();
    EXPECT_EQ(session.consoleRunCount, 0);
    EXPECT_TRUE(session.consoleRuns.isEmpty());
    EXPECT_EQ(session.StartConsoleRun({"true"})->runId, 1);
    waitForRuns();
}

TEST_F(ExportSessionTest, EndAllRunsLeavesNoChildBehind)
{
    // A stand-in tool that reports some progress of the 3 s clip, as the real one does with
    // -progress pipe:1 (a log line among them), then would run for a long time.
    const QString marker = "31.4159";
    // Both frame=36 at 30 per second and out_time_us 1200000 mean 1.2 s of the 3 s clip, which is
    // 40%. The log line's 2.9 s would give a different figure, so 40 shows that the log line is
    // not taken as progress. The sleep length serves as a marker for finding the child among
    // processes.
    placeTool("#!/bin/sh\nprintf 'frame=36\\nout_time_us=1200000\\n'\n"
              "echo '[bmp @ 0x1] a log line time=00:00:02.90'\nexec sleep " +
              marker.toUtf8() + "\n");
    clip = exportClips().avi;
    chosenFolder = targets;
    session.btnImgSaveFrontClick();
    QEventLoop loop;
    int percent = -1;
    QObject::connect(&session, &ExportSession::exportProgress, &loop, [&](int, int p) {
        percent = p;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(percent, 40);
    EXPECT_EQ(label.text(), QString("Now extracting images from file... 40%"));

    // Ending the runs shows no message and clears the progress text.
    session.EndAllRuns();
    EXPECT_EQ(session.consoleRunCount, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(label.text().isEmpty());
    // No process of the stand-in is left.
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (cmdline.open(QIODevice::ReadOnly))
            EXPECT_FALSE(cmdline.readAll().contains(marker.toUtf8())) << pid.toStdString();
    }
}

} // namespace
