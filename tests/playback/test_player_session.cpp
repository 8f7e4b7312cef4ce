// The player session against a scripted player: opens, end of clip, stall detection, seek
// arithmetic, transport and speeds.
#include "playback/PlayerSession.h"
#include "playback/ScriptedMediaPlayer.h"
#include "playback/VideoPanel.h"
#include "support/qt_printers.h"
#include "widgets/SeekBar.h"

#include <QButtonGroup>
#include <QLCDNumber>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace rovana;

namespace {

struct SessionRig
{
    QWidget window;
    ScriptedMediaPlayer player;
    PlayerSessionControls c;
    QStringList log; // calls into the other subsystems
    QStringList paths{"/card/Normal/a.avi", "/card/Normal/b.avi", "/card/Event/c.mp4"};
    int focused = 0;
    bool telemetryOk = true;
    bool samples = true;
    QString caption;
    QString chosenFile;
    std::optional<Trip> trip; // when set, every record is its clip of the same number
    std::unique_ptr<PlayerSession> session;

    SessionRig()
    {
        c.pnlFront = new VideoPanel(&window);
        c.trkBar = new SeekBar(&window);
        c.trkBar->resize(800, 22);
        c.transportGroup = new QButtonGroup(&window);
        c.btnPlayBackward = new QToolButton(&window);
        c.btnPlay = new QToolButton(&window);
        c.btnStop = new QToolButton(&window);
        c.btnNextFrame = new QToolButton(&window);
        for (QToolButton *b : {c.btnPlayBackward, c.btnPlay, c.btnStop, c.btnNextFrame}) {
            b->setCheckable(true);
            c.transportGroup->addButton(b);
        }
        c.btnMap = new QToolButton(&window);
        c.trkSpeed = new QSlider(&window);
        c.trkSpeed->setRange(-3, 3);
        c.lblSpeed = new QLabel(&window);
        c.lblFileName = new QLabel(&window);
        c.stxTimeStamp = new QLabel(&window);
        c.stxDuration = new QLabel(&window);
        c.lblKMH = new QLCDNumber(3, &window);
        c.tmPlay = new QTimer(&window);
        c.tmPlay->setInterval(500);

        PlayerSessionLinks l;
        l.recordCount = [this] { return int(paths.size()); };
        l.focusedRecord = [this] { return focused; };
        l.focusRecord = [this](int i) { focused = i; };
        l.recordPath = [this](int i) { return paths.value(i); };
        l.setFrontMark = [this](int i, const QString &t) {
            log << QString("mark %1 %2").arg(i).arg(t);
        };
        l.readClipTelemetry = [this](const QString &p) {
            log << "read " + p;
            return telemetryOk;
        };
        l.readAheadTelemetry = [this](const QString &p) { log << "read ahead " + p; };
        l.clearRoute = [this] { log << "clearRoute"; };
        l.drawRoute = [this] { log << "drawRoute"; };
        l.drawSensorBackground = [this] { log << "background"; };
        l.hasSensorSamples = [this] { return samples; };
        l.drawSensorTraces = [this] { log << "traces"; };
        l.moveSensorCursor = [this] { log << "cursor"; };
        l.updatePositionDisplay = [](PlayerTime t) { return QString::number(t); };
        l.resetLastShownSecond = [this] { log << "resetSecond"; };
        l.setClipCaption = [this](const QString &t) { caption = t; };
        l.chooseClipFile = [this] { return chosenFile; };
        l.resetFrontRearSwapped = [] {};
        l.tripOfRecord = [this](int i) -> std::optional<TripPlace> {
            if (!trip)
                return std::nullopt;
            return TripPlace{*trip, i};
        };
        session = std::make_unique<PlayerSession>(&player, c, l);
        QObject::connect(c.trkBar, &QSlider::valueChanged,
                         [this] { session->trkBarPropertiesChange(); });
        QObject::connect(c.trkSpeed, &QSlider::valueChanged,
                         [this] { session->trkSpeedPropertiesChange(); });
    }

    // Opens record `i` from the table and lets the player report the file as opened.
    void openRecord(int i)
    {
        focused = i;
        session->grdFilesTVDblClick();
        player.FireFileOpen();
        session->playFrontFileOpen(player.duration);
    }
};

} // namespace

TEST(PlayerSession, CatalogueOpenReadsTelemetryThenPlays)
{
    SessionRig rig;
    rig.c.trkSpeed->setValue(2);
    rig.focused = 1;
    rig.player.calls.clear();
    rig.session->grdFilesTVDblClick();

    EXPECT_EQ(rig.session->openSource, "GRID");
    EXPECT_EQ(rig.session->currentRecord, 1);
    EXPECT_EQ(rig.session->currentClipPath, "/card/Normal/b.avi");
    EXPECT_EQ(rig.caption, "b.avi");
    EXPECT_EQ(rig.c.lblFileName->text(), "b.avi");
    EXPECT_EQ(rig.c.trkSpeed->value(), 0);
    EXPECT_EQ(rig.c.lblSpeed->text(), "Normal");
    EXPECT_EQ(rig.log, (QStringList{"resetSecond", "read /card/Normal/b.avi", "clearRoute",
                                    "drawRoute", "background", "traces"}));
    // Stopped first, the speed reset, then opened, paused and resumed with the hook on.
    const QStringList expected{"Stop(wait)",
                               "SetPlaybackSpeed(1)",
                               "SetMasterClock(2)",
                               "SetPlaybackSpeed(1)",
                               "Open(/card/Normal/b.avi)",
                               "Pause",
                               "SetAudioHook(1)",
                               "Resume"};
    EXPECT_EQ(rig.player.calls, expected);
    EXPECT_TRUE(rig.player.AudioHook());
    EXPECT_TRUE(rig.c.btnPlay->isChecked());
}

TEST(PlayerSession, RefusedTelemetryEndsTheOpenWithThePlayerStopped)
{
    SessionRig rig;
    rig.telemetryOk = false;
    rig.session->grdFilesTVDblClick();
    EXPECT_EQ(rig.player.CallCount("Open"), 0);
    EXPECT_EQ(rig.caption, "a.avi"); // caption already shows the new clip
    EXPECT_FALSE(rig.log.contains("drawRoute"));
}

TEST(PlayerSession, Mp4OpenSkipsTelemetryAndSelectsStreamOne)
{
    SessionRig rig;
    rig.player.streams = {false, true};
    rig.openRecord(2);
    EXPECT_FALSE(rig.log.join(',').contains("read "));
    EXPECT_TRUE(rig.log.contains("background"));
    EXPECT_EQ(rig.player.selectedStream, 1);
    EXPECT_EQ(rig.session->pictureStreamCount, 1);
    EXPECT_TRUE(rig.log.contains("mark 2 Front"));
    // An MP4 has no speed data: each report shows 0.
    rig.c.lblKMH->display(77);
    rig.session->playFrontPosition(100000);
    EXPECT_EQ(rig.c.lblKMH->intValue(), 0);
}

TEST(PlayerSession, FileOpenCountsPictureStreams)
{
    struct Case
    {
        std::vector<bool> streams;
        int pictures;
        int extraResumes;
    };
    const Case cases[] = {
        {{true, false, true}, 2, 0}, // front, sound, rear
        {{true, false}, 1, 1},       // front only gets an extra Resume
        {{true, true, true}, 2, 0},  // stream 1 never counts
    };
    for (const Case &k : cases) {
        SessionRig rig;
        rig.player.streams = k.streams;
        rig.session->grdFilesTVDblClick();
        rig.player.FireFileOpen();
        const int resumesBefore = rig.player.CallCount("Resume");
        rig.session->playFrontFileOpen(rig.player.duration);
        EXPECT_EQ(rig.session->pictureStreamCount, k.pictures);
        EXPECT_EQ(rig.player.CallCount("Resume") - resumesBefore, k.extraResumes);
        EXPECT_EQ(rig.player.selectedStream, 0);
        EXPECT_EQ(rig.session->playImage(), PlayerSession::imgPause);
        EXPECT_EQ(rig.c.stxDuration->text(), "/3000000");
        EXPECT_EQ(rig.c.trkBar->maximum(), 800);
        EXPECT_TRUE(rig.c.trkBar->thumbVisible());
    }
}

TEST(PlayerSession, PositionsMoveThumbAndPlayedRange)
{
    SessionRig rig;
    rig.openRecord(0);
    rig.session->playFrontPosition(1'500'000);
    EXPECT_EQ(rig.c.trkBar->value(), 400);
    EXPECT_EQ(rig.c.trkBar->selectionEnd(), 400);
    EXPECT_EQ(rig.c.stxTimeStamp->text(), "1500000");
    EXPECT_EQ(rig.player.CallCount("Seek"), 0); // the program's own moves never seek

    // While the user holds the thumb, the played range still grows but the thumb stays.
    rig.c.trkBar->setSliderDown(true);
    rig.session->playFrontPosition(2'250'000);
    EXPECT_EQ(rig.c.trkBar->value(), 400);
    EXPECT_EQ(rig.c.trkBar->selectionEnd(), 600);
}

TEST(PlayerSession, EndOfCatalogueClipAdvancesAfterTheTimer)
{
    SessionRig rig;
    rig.openRecord(0);
    rig.player.calls.clear();
    rig.session->playFrontPosition(rig.player.duration);
    EXPECT_EQ(rig.session->playImage(), PlayerSession::imgPlay);
    EXPECT_TRUE(rig.player.calls.contains("Seek(0)"));
    EXPECT_EQ(rig.focused, 1);
    EXPECT_TRUE(rig.c.tmPlay->isActive());
    EXPECT_EQ(rig.c.tmPlay->interval(), 500);

    rig.session->tmPlayTimer();
    EXPECT_FALSE(rig.c.tmPlay->isActive());
    EXPECT_EQ(rig.session->currentClipPath, "/card/Normal/b.avi");
}

TEST(PlayerSession, EndOfLastRecordPlaysItAgain)
{
    SessionRig rig;
    rig.paths = {"/card/Normal/a.avi"};
    rig.openRecord(0);
    rig.session->playFrontPosition(rig.player.duration);
    EXPECT_FALSE(rig.c.tmPlay->isActive());
    EXPECT_EQ(rig.focused, 0);
    EXPECT_TRUE(rig.player.calls.contains("Seek(0)"));
}

TEST(PlayerSession, EndOfDialogClipRewindsAndPauses)
{
    SessionRig rig;
    rig.chosenFile = "/tmp/some clip.AVI";
    rig.session->btnFileOpenClick();
    EXPECT_EQ(rig.session->openSource, "OPEN_DIALOG");
    EXPECT_EQ(rig.caption, "/tmp/some clip.AVI");
    EXPECT_TRUE(rig.c.btnMap->isEnabled());
    EXPECT_EQ(rig.player.CallCount("Stop"), 0); // the player's own Open ends the last clip
    rig.player.FireFileOpen();
    rig.session->playFrontFileOpen(rig.player.duration);
    rig.player.calls.clear();
    rig.session->playFrontPosition(rig.player.duration);
    EXPECT_EQ(rig.player.calls, (QStringList{"Seek(0)", "Seek(1)", "Pause"}));
    EXPECT_EQ(rig.session->playImage(), PlayerSession::imgPlay);
    EXPECT_FALSE(rig.c.tmPlay->isActive());
}

TEST(PlayerSession, UnknownDurationAdvancesOnTheFourthStall)
{
    SessionRig rig;
    rig.player.duration = kUnknownDuration;
    rig.openRecord(0);
    EXPECT_FALSE(rig.c.trkBar->thumbVisible());
    // File positions: a stall counts whenever a report repeats the one before.
    const int64_t positions[] = {0, 100, 100, 200, 200, 300, 300, 400};
    int report = 0;
    for (int64_t p : positions) {
        rig.player.filePosition = p;
        rig.session->playFrontPosition(++report * 40000);
        if (rig.session->stallCount == 4)
            break;
    }
    EXPECT_EQ(rig.session->stallCount, 4);
    EXPECT_EQ(rig.focused, 1);
    EXPECT_TRUE(rig.c.tmPlay->isActive());
    // Further stalls do nothing more.
    rig.c.tmPlay->stop();
    rig.session->playFrontPosition(999999);
    EXPECT_FALSE(rig.c.tmPlay->isActive());
    // A position chosen on the bar seeks to 0 (-1 * pos div max truncates to 0).
    rig.player.calls.clear();
    rig.c.trkBar->setMaximum(800);
    rig.c.trkBar->setValue(500);
    EXPECT_EQ(rig.player.calls, QStringList{"Seek(0)"});
}

TEST(PlayerSession, SeekBarChoiceSeeksProportionally)
{
    SessionRig rig;
    rig.player.duration = 60'000'000;
    rig.openRecord(0);
    rig.player.calls.clear();
    rig.log.clear();
    rig.c.trkBar->setValue(333);
    EXPECT_EQ(rig.player.calls, QStringList{"Seek(24975000)"});
    EXPECT_EQ(rig.log, QStringList{"cursor"});
}

TEST(PlayerSession, PreviousOnFirstRecordChangesNothing)
{
    SessionRig rig;
    rig.openRecord(0);
    ASSERT_TRUE(rig.c.btnPlay->isChecked());
    rig.c.btnPlayBackward->click();
    rig.session->btnPlayBackwardClick();
    EXPECT_TRUE(rig.c.btnPlay->isChecked());
    EXPECT_FALSE(rig.c.btnPlayBackward->isChecked());
    EXPECT_EQ(rig.player.CallCount("Stop"), 1); // only the open's own stop
    // The displays keep following the playing clip.
    rig.session->playFrontPosition(1'500'000);
    EXPECT_EQ(rig.c.stxTimeStamp->text(), "1500000");
    EXPECT_EQ(rig.c.trkBar->value(), 400);
}

TEST(PlayerSession, NextAndPreviousWalkTheTable)
{
    SessionRig rig;
    rig.openRecord(0);
    rig.session->btnNextFrameClick();
    EXPECT_EQ(rig.session->currentRecord, 1);
    EXPECT_EQ(rig.session->currentClipPath, "/card/Normal/b.avi");
    rig.session->btnNextFrameClick();
    rig.session->btnNextFrameClick(); // at the last record: nothing
    EXPECT_EQ(rig.session->currentRecord, 2);
    rig.session->btnPlayBackwardClick();
    EXPECT_EQ(rig.session->currentClipPath, "/card/Normal/b.avi");
    // "Play next file" after a dialog open goes to record 1.
    rig.chosenFile = "/tmp/x.mp4";
    rig.session->btnFileOpenClick();
    EXPECT_EQ(rig.session->currentRecord, 0);
    rig.session->btnNextFrameClick();
    EXPECT_EQ(rig.session->currentClipPath, "/card/Normal/b.avi");
}

TEST(PlayerSession, TransportButtons)
{
    SessionRig rig;
    rig.session->btnPlayClick(); // no clip opened yet: nothing
    EXPECT_EQ(rig.player.CallCount("TogglePause"), 0);
    rig.openRecord(0);
    rig.session->btnPlayClick();
    EXPECT_EQ(rig.session->playImage(), PlayerSession::imgPlay);
    EXPECT_EQ(rig.player.CallCount("TogglePause"), 1);
    rig.session->SpaceKey(); // Space keeps the image
    EXPECT_EQ(rig.session->playImage(), PlayerSession::imgPlay);
    EXPECT_EQ(rig.player.CallCount("TogglePause"), 2);

    rig.session->playFrontPosition(1'500'000);
    rig.session->btnStopClick();
    EXPECT_TRUE(rig.player.calls.contains("Stop(wait)"));
    EXPECT_EQ(rig.c.trkBar->selectionEnd(), 0);
    EXPECT_EQ(rig.c.trkBar->value(), 0);
    EXPECT_EQ(rig.session->playImage(), PlayerSession::imgPlay);

    // Play after Stop plays the clip again from its start.
    rig.player.calls.clear();
    rig.session->btnPlayClick();
    EXPECT_EQ(rig.player.CallCount("Open(" + rig.session->currentClipPath + ")"), 1);
    EXPECT_EQ(rig.player.CallCount("TogglePause"), 0);
    EXPECT_TRUE(rig.player.IsOpen());
    EXPECT_FALSE(rig.player.IsPaused());
    EXPECT_EQ(rig.session->playImage(), PlayerSession::imgPause);
}

TEST(PlayerSession, SpeedSliderSetsFactorAndCaption)
{
    SessionRig rig;
    const struct
    {
        int position;
        const char *call;
        const char *caption;
    } table[] = {{-3, "SetPlaybackSpeed(0.1)", "-x0.1"}, {-2, "SetPlaybackSpeed(0.3)", "-x0.3"},
                 {-1, "SetPlaybackSpeed(0.7)", "-x0.7"}, {1, "SetPlaybackSpeed(1.3)", "x1.3"},
                 {2, "SetPlaybackSpeed(1.7)", "x1.7"},   {3, "SetPlaybackSpeed(2)", "x2"},
                 {0, "SetPlaybackSpeed(1)", "Normal"}};
    for (const auto &row : table) {
        rig.player.calls.clear();
        rig.c.trkSpeed->setValue(row.position);
        EXPECT_EQ(rig.player.calls, (QStringList{row.call, "SetMasterClock(2)"})) << row.position;
        EXPECT_EQ(rig.c.lblSpeed->text(), row.caption);
    }
}

// Three clips of one trip, 3 s each, the last recorded into Event/: the bar spans the 9 s of
// the trip, and a place in another clip opens that clip there.
TEST(PlayerSession, ClipOfATripPlaysOnTheBarOfTheWholeTrip)
{
    SessionRig rig;
    rig.paths = {"/card/Normal/a.avi", "/card/Normal/b.avi", "/card/Event/c.avi"};
    Trip trip;
    for (int i = 0; i < 3; ++i)
        trip.clips << TripClip{rig.paths[i], i == 2 ? ClipCategory::Event : ClipCategory::Normal,
                               i * 3000, 3000};
    trip.endMs = 9000;
    rig.trip = trip;

    rig.openRecord(1);
    EXPECT_EQ(rig.c.stxDuration->text(), "/00:00:09");
    EXPECT_EQ(rig.c.trkBar->value(), 267); // 3 s of 9
    ASSERT_EQ(rig.c.trkBar->marks().size(), 1);
    EXPECT_EQ(rig.c.trkBar->marks()[0].from, 533);
    EXPECT_EQ(rig.c.trkBar->marks()[0].to, 800);
    rig.session->playFrontPosition(1'500'000);
    EXPECT_EQ(rig.c.trkBar->value(), 400);
    EXPECT_EQ(rig.c.trkBar->selectionEnd(), 400);
    EXPECT_EQ(rig.c.stxTimeStamp->text(), "00:00:04 (00:00:01)");
    EXPECT_EQ(rig.player.CallCount("Seek"), 0);

    // 700 of 800 is 7.875 s: clip c at 1.875 s, opened and then sought.
    rig.c.trkBar->setValue(700);
    EXPECT_EQ(rig.session->currentClipPath, "/card/Event/c.avi");
    EXPECT_EQ(rig.focused, 2);
    rig.player.FireFileOpen();
    rig.session->playFrontFileOpen(rig.player.duration);
    EXPECT_TRUE(rig.player.calls.contains("Seek(1875000)"))
        << rig.player.calls.join(' ').toStdString();
    // Within the open clip: a seek only.
    const int opens = rig.player.CallCount("Open");
    rig.c.trkBar->setValue(650); // 7.3125 s: c at 1.313 s
    EXPECT_EQ(rig.player.CallCount("Open"), opens);
    EXPECT_TRUE(rig.player.calls.contains("Seek(1313000)"));

    // The end of a clip before the trip's last runs the bar on into the next clip.
    rig.openRecord(0);
    rig.player.calls.clear();
    rig.session->playFrontPosition(rig.player.duration);
    EXPECT_FALSE(rig.player.calls.contains("Seek(0)"));
    EXPECT_EQ(rig.focused, 1);
    EXPECT_TRUE(rig.c.tmPlay->isActive());
    EXPECT_EQ(rig.c.trkBar->value(), 267);

    // Stop: the bar is the clip's again and going back to 0 opens nothing.
    rig.session->btnStopClick();
    EXPECT_TRUE(rig.c.trkBar->marks().isEmpty());
    EXPECT_EQ(rig.player.CallCount("Open"), 0);
}

// Within a trip the player opens the next clip ahead and plays on into it; the window follows
// as an open would, without a new open or the timer.
TEST(PlayerSession, NextClipOfATripIsPreparedAndFollowed)
{
    SessionRig rig;
    rig.paths = {"/card/Normal/a.avi", "/card/Normal/b.avi", "/card/Event/c.avi",
                 "/card/Normal/d.avi"};
    Trip trip;
    for (int i = 0; i < 3; ++i)
        trip.clips << TripClip{rig.paths[i], ClipCategory::Normal, i * 3000, 3000};
    trip.endMs = 9000;
    rig.trip = trip;

    rig.openRecord(0);
    EXPECT_EQ(rig.player.PreparedNext(), "/card/Normal/b.avi");
    EXPECT_TRUE(rig.log.contains("read ahead /card/Normal/b.avi"));

    rig.player.calls.clear();
    rig.log.clear();
    rig.session->playFrontPosition(2'500'000);
    rig.player.FireNextClip();
    rig.session->playFrontNextClip("/card/Normal/b.avi");
    rig.session->playFrontFileOpen(rig.player.duration);
    EXPECT_EQ(rig.player.CallCount("Open"), 0);
    EXPECT_EQ(rig.player.CallCount("Stop"), 0);
    EXPECT_FALSE(rig.c.tmPlay->isActive());
    EXPECT_EQ(rig.session->currentClipPath, "/card/Normal/b.avi");
    EXPECT_EQ(rig.session->currentRecord, 1);
    EXPECT_EQ(rig.focused, 1);
    EXPECT_EQ(rig.caption, "b.avi");
    EXPECT_TRUE(rig.log.contains("read /card/Normal/b.avi"));
    EXPECT_EQ(rig.c.trkBar->value(), 267); // the trip's 3 s of 9
    rig.session->playFrontPosition(1'500'000);
    EXPECT_EQ(rig.c.stxTimeStamp->text(), "00:00:04 (00:00:01)");
    // And the next one again; the trip's last clip has none, whatever row follows it.
    EXPECT_EQ(rig.player.PreparedNext(), "/card/Event/c.avi");
    rig.player.FireNextClip();
    rig.session->playFrontNextClip("/card/Event/c.avi");
    rig.session->playFrontFileOpen(rig.player.duration);
    EXPECT_EQ(rig.session->currentRecord, 2);
    EXPECT_TRUE(rig.player.PreparedNext().isEmpty());
    EXPECT_EQ(rig.player.CallCount("PrepareNext"), 1);

    // A clip on its own prepares nothing.
    rig.trip.reset();
    rig.player.calls.clear();
    rig.openRecord(0);
    EXPECT_EQ(rig.player.CallCount("PrepareNext"), 0);
}

TEST(PlayerSession, BracketKeysScanFastWithTheSoundOffAndBack)
{
    SessionRig rig;
    rig.openRecord(0);
    const auto speeds = [&] {
        QStringList out;
        for (const QString &call : rig.player.calls)
            if (call.startsWith("SetPlaybackSpeed"))
                out << call;
        rig.player.calls.clear();
        return out;
    };
    speeds();
    for (int i = 0; i < 4; ++i) // the fourth press finds 16x the top
        rig.session->FastScanKey(true);
    EXPECT_EQ(speeds(),
              (QStringList{"SetPlaybackSpeed(4)", "SetPlaybackSpeed(8)", "SetPlaybackSpeed(16)"}));
    EXPECT_EQ(rig.c.lblSpeed->text(), "x16");
    EXPECT_TRUE(rig.player.Mute());
    rig.session->FastScanKey(false);
    EXPECT_EQ(rig.c.lblSpeed->text(), "x8");
    rig.session->FastScanKey(false);
    rig.session->FastScanKey(false);
    EXPECT_EQ(speeds(),
              (QStringList{"SetPlaybackSpeed(8)", "SetPlaybackSpeed(4)", "SetPlaybackSpeed(1)"}));
    EXPECT_EQ(rig.c.lblSpeed->text(), "Normal");
    EXPECT_FALSE(rig.player.Mute());
    rig.session->FastScanKey(false); // below the slider's speed: nothing
    EXPECT_TRUE(speeds().isEmpty());

    // Sound already off stays off; a move of the slider ends the scan at its speed.
    rig.player.SetMute(true);
    rig.session->FastScanKey(true);
    rig.c.trkSpeed->setValue(3);
    EXPECT_EQ(rig.c.lblSpeed->text(), "x2");
    EXPECT_TRUE(rig.player.Mute());
    EXPECT_EQ(rig.session->fastScanLevel(), 0);

    // An open ends it too, sound as before.
    rig.player.SetMute(false);
    rig.session->FastScanKey(true);
    rig.openRecord(1);
    EXPECT_EQ(rig.session->fastScanLevel(), 0);
    EXPECT_FALSE(rig.player.Mute());
    EXPECT_EQ(rig.c.lblSpeed->text(), "Normal");
}
