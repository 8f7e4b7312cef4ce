// The main window built offscreen, its start and close, and the single-instance rule.
#include "app/TfrmMain.h"
#include "export/ExportSession.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/WholeFile.h"
#include "playback/MediaPlayer.h"
#include "playback/PictureControls.h"
#include "playback/PlayerSession.h"
#include "playback/VideoPanel.h"
#include "support/qt_printers.h"
#include "support/sample_card.h"
#include "support/wait_until.h"
#include "widgets/CompassView.h"
#include "widgets/GradientPanel.h"
#include "widgets/SeekBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace rovana;

namespace {

// A program folder of the test's own (with or without env/), used through ROVANA_PROGRAM_DIR.
struct ProgramFolder
{
    QTemporaryDir dir;
    // With `withEnv` false, the program folder has no env/ folder for the settings file. The card
    // roots point at a folder that is never created, so the window finds no card.
    explicit ProgramFolder(bool withEnv = true)
    {
        if (withEnv)
            QDir(dir.path()).mkpath("env");
        qputenv("ROVANA_PROGRAM_DIR", dir.path().toUtf8());
        qputenv("ROVANA_CARD_ROOTS", dir.path().toUtf8() + "/no-card");
    }
    // The variables are cleared so a later test does not inherit this folder.
    ~ProgramFolder()
    {
        qunsetenv("ROVANA_PROGRAM_DIR");
        qunsetenv("ROVANA_CARD_ROOTS");
    }
    // Path of the settings file the window reads at start and writes on close.
    QString ini() const { return dir.path() + "/env/conf.ini"; }
};

} // namespace

TEST(MainWindow, ControlsAreNamedAndHiddenAsLaidOut)
{
    ProgramFolder folder;
    TfrmMain w;
    w.show();
    const char *visible[] = {
        "pnlTop", "btnMenu", "lblFileName", "pnlButtonFront", "btnImgSaveFront", "btnZoomFront",
        "btnFlipFrontHorrizon", "btnFlipVerticalFront", "btnMaxFront", "lblMessage", "pnlFront",
        "pnlControl", "trkBar", "pnlBox", "btnFileOpen", "btnPlayBackward", "btnPlay",
        "btnStop", "btnNextFrame", "trkSpeed", "lblSpeed", "stxTimeStamp", "stxDuration",
        "btnBright", "btnSound", "trkVolume", "prbLeft", "prbRight", "Panel5", "Panel3",
        "Shader1", "numLat", "numLon", "lblKMH", "lblSpeedUnit", "WebBrowser", "Splitter1",
        "Panel9", "cboDrive", "chkAll", "chkNormal", "chkEvent", "chkEmergency", "grdFilesTV",
        "pnlCompass", "AdvShape1"};
    // Every name must exist as a child widget and be visible after show. ASSERT stops at the first
    // missing one, since the later checks would then dereference null.
    for (const char *name : visible) {
        auto *c = w.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->isVisible()) << name;
    }
    // These exist but are hidden at start.
    const char *hidden[] = {"btnMap", "btnSwitch", "pnlButtonRear", "btnConfig", "pnlBright"};
    for (const char *name : hidden) {
        auto *c = w.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_FALSE(c->isVisible()) << name;
    }
    EXPECT_EQ(w.windowTitle(), "Rovana Viewer [1.0.1.5]");
    EXPECT_EQ(w.pnlTop->height(), 46);
    EXPECT_EQ(w.pnlControl->height(), 270);
    EXPECT_EQ(w.trkBar->height(), 22);
    EXPECT_EQ(w.pnlBox->height(), 50);
    EXPECT_EQ(w.Panel3->width(), 440);
    EXPECT_EQ(w.pnlCompass->size(), QSize(95, 96));
    // right() is x + width - 1, so equality with the window's width - 1 puts the compass flush
    // with the right edge.
    EXPECT_EQ(w.pnlCompass->geometry().right(), w.width() - 1); // anchored top-right
    EXPECT_EQ(w.lblSpeed->text(), "Normal");
    EXPECT_EQ(w.stxTimeStamp->text(), "00:00:00");
    EXPECT_EQ(w.stxDuration->text(), "/00:00:00");
    EXPECT_TRUE(w.chkAll->isChecked());
    // Showing the window creates temp inside the program folder.
    EXPECT_TRUE(QDir(folder.dir.path() + "/temp").exists());
}

TEST(MainWindow, StoredSizeIsAppliedAndCloseWritesThePosition)
{
    ProgramFolder folder;
    // The stored place, 3000, 3000, lies beyond the screen, and 800x600 is below the window's
    // minimum.
    WriteInteger(folder.ini(), "POSITION", "LEFT", 3000);
    WriteInteger(folder.ini(), "POSITION", "TOP", 3000);
    WriteInteger(folder.ini(), "POSITION", "WIDTH", 800);
    WriteInteger(folder.ini(), "POSITION", "HEIGHT", 600);
    {
        TfrmMain w;
        w.show();
        // A stored size under the window's minimum opens at the minimum.
        EXPECT_EQ(w.size(), QSize(1024, 700));
        EXPECT_EQ(w.NormalWidth, 1024);
        // Centred on the screen whatever the stored place.
        const QRect screen = w.screen()->geometry();
        // Centred within 2 px horizontally.
        EXPECT_NEAR(w.frameGeometry().center().x(), screen.center().x(), 2);
        w.resize(1300, 850);
        w.close();
    }
    // Closing writes the current size.
    EXPECT_EQ(ReadInteger(folder.ini(), "POSITION", "WIDTH", 0), 1300);
    EXPECT_EQ(ReadInteger(folder.ini(), "POSITION", "HEIGHT", 0), 850);
    // With a default of 3000, this fails both when LEFT is missing and when the stored place was
    // kept, so the close must write the centred one.
    EXPECT_LT(ReadInteger(folder.ini(), "POSITION", "LEFT", 3000), 3000);
}

TEST(MainWindow, SecondInstanceEndsSilentlyAndQuickly)
{
    // A runtime folder of the test's own gives the lock file a private path, so another viewer
    // running elsewhere cannot hold it.
    QTemporaryDir runtime;
    ProgramFolder folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ROVANA_PROGRAM_DIR", folder.dir.path());
    const QString viewer = rovana::testing::binDir() + "/rovana-viewer";

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(viewer);
    ASSERT_TRUE(first.waitForStarted());
    // The first instance holds the lock once its lock file exists.
    QElapsedTimer wait;
    wait.start();
    // Polls every 20 ms, for up to 20 s, until the first instance has made its lock file.
    while (!QFile::exists(runtime.path() + "/ROVANAVIEWEREXE.lock") && wait.elapsed() < 20000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(runtime.path() + "/ROVANAVIEWEREXE.lock"));

    QProcess second;
    second.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    second.start(viewer);
    // The second instance must end within 10 s with exit 0 and nothing on stdout, while the first
    // keeps running.
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);

    // The first instance is stopped and waited for, so it does not outlive the temporary folders.
    first.terminate();
    first.waitForFinished(10000);
}

namespace {
// Captures every message box of the program while alive.
struct CapturedMessages
{
    QStringList texts;
    // Every message is answered with true and its text is kept, until the object is destroyed and
    // the default sink returns.
    CapturedMessages()
    {
        SetMessageSink([this](const MessageRecord &m) {
            texts << m.text;
            return true;
        });
    }
    ~CapturedMessages() { ResetMessageSink(); }
};
} // namespace

TEST(MainWindow, FirstStartWritesTheCardSettings)
{
    ProgramFolder folder;
    CapturedMessages messages;
    {
        TfrmMain w;
        w.show();
        // A first start without a card shows no message box.
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
        EXPECT_EQ(w.trkVolume->value(), 64);
    }
    // No card: both drive keys are written empty; the design volume leaves no trace.
    EXPECT_EQ(ReadString(folder.ini(), "SDDRIVE", "DEFAULT", "unset"), "");
    EXPECT_EQ(ReadString(folder.ini(), "SDDRIVE", "DRIVETEXT", "unset"), "");
    // SPEED is written as 0 on the first start.
    EXPECT_EQ(ReadInteger(folder.ini(), "CONF", "SPEED", -1), 0);
    EXPECT_EQ(ReadInteger(folder.ini(), "USER", "VOLUME", -1), -1);
}

TEST(MainWindow, StoredVolumeAndSpeedUnitAreApplied)
{
    ProgramFolder folder;
    WriteInteger(folder.ini(), "USER", "VOLUME", 20000);
    WriteInteger(folder.ini(), "CONF", "SPEED", 2);
    TfrmMain w;
    w.show();
    // A stored volume of 20000 is taken as it is, not replaced by the design value of 64.
    EXPECT_EQ(w.trkVolume->value(), 20000);
    // SPEED 2 selects knots, both in the label and in the checked menu entry.
    EXPECT_EQ(w.lblSpeedUnit->text(), "knots");
    EXPECT_TRUE(w.mnuKnots->isChecked());
}

// A program folder whose settings file cannot be created: the refusal is shown once and the
// start goes on as without a settings file, listing the card's clips.
TEST(MainWindow, StartWithAnUnwritableProgramFolderReportsAndListsTheClips)
{
    // Both ways of being unwritable are tried: no env folder at all, and an env folder without
    // write permission.
    for (const bool withEnv : {false, true}) {
        SCOPED_TRACE(withEnv ? "read-only env folder" : "no env folder");
        ProgramFolder folder(withEnv);
        const QString card = folder.dir.path() + "/card";
        // Two empty .avi files are enough to be listed as clips.
        QDir().mkpath(card + "/Normal");
        for (const char *name : {"a.avi", "b.avi"}) {
            QFile f(card + "/Normal/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        qputenv("ROVANA_CARD_ROOTS", card.toUtf8());
        if (withEnv) {
            // 0555 removes write permission from env/, so the settings file cannot be created
            // there.
            ASSERT_EQ(::chmod(QFile::encodeName(folder.dir.path() + "/env").constData(), 0555), 0);
            // Permissions do not stop the superuser: refuse the write as the system would.
            if (::geteuid() == 0)
                SetWriteFault([](const QString &) { return false; });
        }
        CapturedMessages messages;
        {
            TfrmMain w;
            w.show();
            // Exactly one message names the settings file that cannot be written, even though the
            // start would write several keys.
            ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join('|').toStdString();
            EXPECT_EQ(messages.texts.first(),
                      "Unable to write to " + folder.dir.path() + "/env/conf.ini");
            EXPECT_EQ(w.windowTitle(), "Rovana Viewer [1.0.1.5]");
            // The drive box shows the card root with a trailing slash.
            EXPECT_EQ(w.cboDrive->currentText(), card + "/");
            // The clip list fills in asynchronously, so the two rows are awaited.
            EXPECT_TRUE(rovana::testing::waitUntil(
                [&w] { return w.grdFilesTV->model()->rowCount() == 2; }));
            EXPECT_EQ(w.trkVolume->value(), 64);
        }
        // The write fault and the permissions are restored, so the temporary folder can be removed
        // and the next case starts clean. No settings file may have been created.
        SetWriteFault(nullptr);
        ::chmod(QFile::encodeName(folder.dir.path() + "/env").constData(), 0755);
        EXPECT_FALSE(QFile::exists(folder.ini()));
    }
}

// The colour drop-down closes on a press elsewhere and opens again on the next press of its
// button.
TEST(MainWindow, BrightnessDropDownOpensOnTheFirstClickAfterClosingElsewhere)
{
    ProgramFolder folder;
    TfrmMain w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.btnBright, Qt::LeftButton);
    ASSERT_TRUE(w.pnlBright->isVisible());
    // QPoint(2, 2) lies inside the panel.
    QTest::mouseClick(w.pnlBright, Qt::LeftButton, {}, QPoint(2, 2)); // inside: stays open
    EXPECT_TRUE(w.pnlBright->isVisible());
    // A press on the file table closes the drop-down.
    QTest::mouseClick(w.grdFilesTV->viewport(), Qt::LeftButton);
    EXPECT_FALSE(w.pnlBright->isVisible());
    // The first press of the button after that outside close opens the drop-down again, and the
    // next press closes it.
    QTest::mouseClick(w.btnBright, Qt::LeftButton);
    EXPECT_TRUE(w.pnlBright->isVisible());
    QTest::mouseClick(w.btnBright, Qt::LeftButton);
    EXPECT_FALSE(w.pnlBright->isVisible());
}

// A clip path that names no regular file: one message, and nothing opens or changes.
TEST(MainWindow, OpeningAFifoOrFolderShowsWhyAndDoesNothingElse)
{
    ProgramFolder folder;
    const QString fifo = folder.dir.path() + "/fifo.avi";
    // A named pipe with an .avi name, which is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TfrmMain w;
    w.show();
    const QString shownName = w.lblFileName->text();
    // The program folder itself is tried as well, as a folder path.
    for (const QString &path : {fifo, folder.dir.path()}) {
        CapturedMessages messages;
        w.OpenClipFile(path);
        // Exactly one message per path, naming the path.
        EXPECT_EQ(messages.texts, QStringList{path + " is not a regular file"});
        // The shown name and the current clip stay as they were.
        EXPECT_EQ(w.lblFileName->text(), shownName);
        EXPECT_TRUE(w.session->currentClipPath.isEmpty());
    }
}

TEST(MainWindow, FullViewIsEnteredAndLeftWithTheSizeRestored)
{
    ProgramFolder folder;
    CapturedMessages messages;
    TfrmMain w;
    w.show();
    w.resize(1200, 800);
    // Without a current clip, full view is refused with a message and stays off.
    w.btnMaxFrontClick(); // no clip yet
    EXPECT_EQ(messages.texts, QStringList{"There is no selected file!"});
    EXPECT_FALSE(w.fullViewActive);

    // Setting the path is enough for full view, which needs no open clip.
    w.session->currentClipPath = "/card/Normal/a.avi";
    w.btnMaxFrontClick();
    EXPECT_TRUE(w.fullViewActive);
    for (QWidget *panel : {static_cast<QWidget *>(w.pnlTop), w.pnlBox,
                           static_cast<QWidget *>(w.pnlControl), w.Panel3})
        EXPECT_FALSE(panel->isVisible()) << panel->objectName().toStdString();
    EXPECT_TRUE(w.pnlFront->isVisible());

    // A double click on the picture leaves full view and restores the size from before, 1200x800.
    w.pnlFrontDblClick();
    EXPECT_FALSE(w.fullViewActive);
    EXPECT_EQ(w.size(), QSize(1200, 800));
    for (QWidget *panel : {static_cast<QWidget *>(w.pnlTop), w.pnlBox,
                           static_cast<QWidget *>(w.pnlControl), w.Panel3})
        EXPECT_TRUE(panel->isVisible()) << panel->objectName().toStdString();
}

TEST(MainWindow, EscapeLeavesFullViewAndClearsMirrorAndZoom)
{
    ProgramFolder folder;
    TfrmMain w;
    w.show();
    w.session->currentClipPath = "/card/Normal/a.avi";
    // A mirror and a hue change are set before full view is entered.
    w.picture->btnFlipFrontHorrizonClick();
    w.trkHue->setValue(50);
    w.btnMaxFrontClick();
    // FormKeyPress returns true when it handles the key.
    EXPECT_TRUE(w.FormKeyPress(Qt::Key_Escape));
    EXPECT_FALSE(w.fullViewActive);
    EXPECT_FALSE(w.picture->mirrorActive());
    EXPECT_FALSE(w.btnFlipFrontHorrizon->isChecked());
    // The filter text keeps the colour part and no longer holds the mirror.
    EXPECT_EQ(w.playFront->videoFilterText(Camera::Front), "hue=b=0:s=1:H=1.57079637050629");
}

TEST(MainWindow, ClosingWhileAnExportRunsAsksFirst)
{
    ProgramFolder folder;
    QStringList questions;
    bool answer = false;
    // The sink records questions only and answers each with the current `answer`, which is
    // captured by reference so the test can change it between closes.
    SetMessageSink([&](const MessageRecord &m) {
        if (m.kind == MessageKind::Question)
            questions << m.text;
        return answer;
    });
    TfrmMain w;
    w.show();
    // A 30 s console run keeps an export going during both close attempts.
    w.exports->StartConsoleRun({"sleep", "30"});
    // No: the window stays and the export goes on.
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.exports->consoleRunCount, 1);
    // Yes: the export is stopped and the window closes.
    answer = true;
    // Answered yes, the close stops the export and the window goes.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.exports->consoleRunCount, 0);
    // The same question is asked on each attempt.
    EXPECT_EQ(questions, (QStringList{"Stop the export and close?", "Stop the export and close?"}));
    // Without an export nothing is asked.
    questions.clear();
    // Shown again with no export running, closing asks nothing.
    w.show();
    w.close();
    EXPECT_TRUE(questions.isEmpty());
    // This test set its sink directly, so it resets it by hand.
    ResetMessageSink();
}
