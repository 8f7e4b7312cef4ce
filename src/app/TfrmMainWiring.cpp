// Connects the main window's controls to the subsystems that give them their behaviour.
#include "app/TfrmMain.h"
#include "app/ShownPictureSave.h"

#include "device/TfrmConfig.h"
#include "display/ClipTimeText.h"
#include "display/PositionSync.h"
#include "display/RouteMap.h"
#include "display/SensorGraph.h"
#include "display/TelemetryLoader.h"
#include "display/TelemetryReadAhead.h"
#include "display/TripDriveView.h"
#include "export/ExportSession.h"
#include "export/PictureSaveJob.h"
#include "export/VideoExportControls.h"
#include "library/ClipLibrary.h"
#include "platform/FileCheck.h"
#include "platform/FileNameBytes.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/ProgramDir.h"
#include "playback/FfmpegPlayer.h"
#include "playback/FrameSink.h"
#include "playback/LayoutSession.h"
#include "playback/PictureControls.h"
#include "playback/PicturePanels.h"
#include "playback/PlayerSession.h"
#include "playback/SoundControls.h"
#include "playback/VideoPanel.h"
#include "telemetry/TelemetryReader.h"
#include "widgets/CompassView.h"
#include "widgets/GradientPanel.h"
#include "widgets/SeekBar.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <array>

namespace rovana {

// Connects a signal to `fn` with `context` as receiver, so the connection ends when `context` is
// destroyed. Each time the signal fires, `fn` runs inside GuardHandler. The lambda takes no
// parameters, so the signal's arguments are dropped.
template <typename Sender, typename Signal>
static void guarded(QObject *context, Sender *sender, Signal signal, std::function<void()> fn)
{
    QObject::connect(sender, signal, context, [fn = std::move(fn)] { GuardHandler(fn); });
}

// The order matters where one step uses an object at wiring time. For example, wireExportsAndMenu
// calls `layouts`, which wireLayouts creates from inside wirePlayer. The player session's
// callbacks also reach the library, the route map and the telemetry loaders made by the two steps
// before it.
void TfrmMain::wireSubsystems()
{
    wireLibraryAndDisplay();
    wireTelemetryLoader();
    wirePlayer();
    wireExportsAndMenu();
    wireMaps();
}

// Creates the clip library, the position display and the route map. It then ties the coordinate
// fields to the map and the speed-unit menu entries to the position display.
void TfrmMain::wireLibraryAndDisplay()
{
    library =
        new ClipLibrary(cboDrive, chkAll, chkNormal, chkEvent, chkEmergency, grdFilesTV, this);
    library->SetTripsControls(chkTrips, grdTripsTV);
    positionSync = new PositionSync(numLat, numLon, lblKMH, lblSpeedUnit, ooDIBView1, this);
    routeMap = new RouteMap(WebBrowser, numLat, numLon, &telemetry, this);

    // Editing either coordinate field sends the route map the same notice.
    for (QDoubleSpinBox *field : {numLat, numLon}) {
        guarded(this, field, &QDoubleSpinBox::valueChanged,
                [this] { routeMap->numLatPropertiesChange(); });
    }
    // The unit passed on is the triggered action's data() read as an int, so one handler serves
    // all three entries.
    for (QAction *unit : {mnuKmh, mnuMph, mnuKnots}) {
        guarded(this, unit, &QAction::triggered,
                [this, unit] { positionSync->mnuKmhClick(unit->data().toInt()); });
    }
}

// Returns false only when the head check refuses the clip (not a regular file, not RIFF, or not
// openable), after telling the user why. On true, the clip's tables arrive later through
// telemetryLoader->onLoaded, either at once from the read-ahead or when the worker finishes. The
// current telemetry is cleared only once the head check has passed.
bool TfrmMain::ReadClipTelemetry(const QString &path)
{
    // The previous clip's read is of no use any more, whether this one opens or not.
    telemetryLoader->Forget();
    // Only the four-byte test before the open; the rest of the read runs on a worker.
    const TelemetryReadResult head = CheckRiffHead(PathToBytes(path).toStdString());
    // A refused clip leaves the current telemetry and the trip view untouched; each refusal has
    // its own message.
    if (head.status == TelemetryReadStatus::NotRegular) {
        ShowError(NotRegularFileText(path));
        return false;
    }
    if (head.status == TelemetryReadStatus::NotRiff) {
        ShowMessage(QString::fromLatin1(kNotRiffMessage));
        return false;
    }
    if (head.status == TelemetryReadStatus::CannotOpen) {
        ShowTelemetryReadError(path, head.errorText);
        return false;
    }
    // The previous clip's tables must not show for this one while its own are read.
    telemetry = {};
    // The map and graph show the trip's whole drive while a clip of a trip plays.
    if (session->tripPlayback().Active())
        tripDrive->ShowTrip(session->tripPlayback().Place().trip);
    else
        tripDrive->Clear();
    // The next clip of a trip has usually been read while the one before played.
    if (std::optional<ClipTelemetry> ahead = telemetryAhead->Take(path)) {
        telemetryLoader->Forget();
        // The ready tables go through the same onLoaded handler as a worker's result, so the
        // route, graph and position redraw the same way. onLoaded still drops them unless `path`
        // equals session->currentClipPath.
        telemetryLoader->onLoaded(path, *ahead);
        return true;
    }
    // Success and failure of the worker read come back through onLoaded and onFailed, set in
    // wireTelemetryLoader.
    telemetryLoader->Load(path);
    return true;
}

// The error text is read as local 8-bit text; the path is shown through DisplayPath.
void TfrmMain::ShowTelemetryReadError(const QString &path, const std::string &errorText)
{
    ShowError(tr("Cannot open file \"%1\". %2")
                  .arg(DisplayPath(path), QString::fromLocal8Bit(errorText.c_str())));
}

// Both callbacks ignore any path other than the session's current clip. A late result from a clip
// already left behind therefore changes nothing.
void TfrmMain::wireTelemetryLoader()
{
    telemetryLoader = new TelemetryLoader(this);
    telemetryAhead = new TelemetryReadAhead(this);
    telemetryLoader->onLoaded = [this](const QString &path, ClipTelemetry &read) {
        if (path != session->currentClipPath)
            return; // another kind of clip was opened since
        GuardHandler([&] {
            // The read tables are moved in, which leaves `read` empty. The old route is cleared
            // before the new one is drawn so it does not stay on the map.
            telemetry = std::move(read);
            routeMap->ClearRoute();
            routeMap->DrawRoute();
            // The sensor background is always redrawn. When the trip graph is shown, it replaces
            // the clip's traces; otherwise traces are drawn only when there are samples.
            Panel5->DrawSensorBackground();
            if (tripDrive->GraphShown())
                tripDrive->DrawGraph();
            else if (!telemetry.samples.empty())
                Panel5->DrawSensorTraces(telemetry.samples);
            // The second being played gets its fix now, not at the next second.
            positionSync->lastShownSecond = -1;
            // With no clip open there is no position to show. `true` is passed here where the
            // session's link passes IsAviClipPath of the current clip.
            if (playFront->IsOpen())
                positionSync->UpdatePositionDisplay(playFront->CurrentPosition(), telemetry, true);
        });
    };
    // A failed read of any other clip is silent.
    telemetryLoader->onFailed = [this](const QString &path, const QString &errorText) {
        if (path == session->currentClipPath)
            GuardHandler([&] { ShowTelemetryReadError(path, errorText.toStdString()); });
    };
}

void TfrmMain::wirePlayer()
{
    // Creates the FFmpeg player and the session that drives it. The session drives the transport
    // widgets in `c` directly and reaches everything else through the callbacks in `l`.
    auto *player = new FfmpegPlayer(this);
    playFront = player;

    PlayerSessionControls c;
    c.pnlFront = pnlFront;
    c.trkBar = trkBar;
    c.transportGroup = transportGroup;
    c.btnPlayBackward = btnPlayBackward;
    c.btnPlay = btnPlay;
    c.btnStop = btnStop;
    c.btnNextFrame = btnNextFrame;
    c.btnMap = btnMap;
    c.trkSpeed = trkSpeed;
    c.lblSpeed = lblSpeed;
    c.lblFileName = lblFileName;
    c.stxTimeStamp = stxTimeStamp;
    c.stxDuration = stxDuration;
    c.lblKMH = lblKMH;
    c.tmPlay = tmPlay;

    PlayerSessionLinks l;
    // The callbacks look members up when they are called, not when they are made.
    l.recordCount = [this] { return library->RecordCount(); };
    l.focusedRecord = [this] { return library->FocusedRecordIndex(); };
    l.focusRecord = [this](int i) { library->FocusRecord(i); };
    l.recordPath = [this](int i) { return library->RecordPath(i); };
    l.tripOfRecord = [this](int i) { return library->TripOfRecord(i); };
    l.setFrontMark = [this](int i, const QString &t) { library->SetRecordFandR(i, t); };
    l.readClipTelemetry = [this](const QString &p) { return ReadClipTelemetry(p); };
    l.readAheadTelemetry = [this](const QString &p) { telemetryAhead->Start(p); };
    l.forgetClipTelemetry = [this] { telemetryLoader->Forget(); };
    l.clearRoute = [this] { routeMap->ClearRoute(); };
    l.drawRoute = [this] { routeMap->DrawRoute(); };
    l.drawSensorBackground = [this] { Panel5->DrawSensorBackground(); };
    l.hasSensorSamples = [this] { return !telemetry.samples.empty(); };
    l.drawSensorTraces = [this] {
        if (tripDrive->GraphShown())
            tripDrive->DrawGraph();
        else
            Panel5->DrawSensorTraces(telemetry.samples);
    };
    // `session` is null until the PlayerSession constructor below returns, so it is tested before
    // use. Example: in trip playback with position 15000 and duration 60000, the cursor gets 15 of
    // 60.
    l.moveSensorCursor = [this] {
        // The graph shows the open clip, unless the trip's own is drawn: a bar spanning a
        // trip is no measure of a clip.
        if (tripDrive->GraphShown())
            Panel5->MoveSensorCursor(trkBar->value(), trkBar->maximum());
        else if (session && session->tripPlayback().Active() && session->clipDuration > 0)
            Panel5->MoveSensorCursor(int(playFront->CurrentPosition() / 1000),
                                     int(session->clipDuration / 1000));
        else
            Panel5->MoveSensorCursor(trkBar->value(), trkBar->maximum());
    };
    // In trip playback, the trip view follows the position turned into trip time before the clip's
    // own position display updates. UpdatePositionDisplay's result goes back to the session.
    l.updatePositionDisplay = [this](PlayerTime t) {
        if (session->tripPlayback().Active())
            tripDrive->Follow(session->tripPlayback().TripMs(t));
        return positionSync->UpdatePositionDisplay(t, telemetry,
                                                   IsAviClipPath(session->currentClipPath));
    };
    l.resetLastShownSecond = [this] { positionSync->lastShownSecond = -1; };
    l.setClipCaption = [this](const QString &t) {
        setWindowTitle(CaptionBase + QStringLiteral(" - ") + t);
    };
    // Returns an empty string when the dialog is cancelled or the chosen file is refused.
    l.chooseClipFile = [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, tr("Open file"), QString(), tr("AVI,MP4 Files (*.avi *.mp4 *.AVI *.MP4)"));
        // A FIFO or device chosen in the dialog is refused before anything opens it.
        QString refusal;
        if (!path.isEmpty() && !CheckRegularFile(path, &refusal)) {
            ShowError(refusal);
            return QString();
        }
        return path;
    };
    l.resetFrontRearSwapped = [this] { frontRearSwapped = false; };
    // A camera the layout does not want gets no sink (nullptr).
    l.pictureSink = [this](Camera camera) {
        return pnlPictures->wants(camera) ? pnlPictures->panel(camera)->Sink() : nullptr;
    };
    // `l` is moved into the session, so every link must be set above this line.
    session = new PlayerSession(playFront, c, std::move(l), this);

    // On each open, the panels learn whether there is a rear picture and both cameras' frame
    // sizes, and the picture controls learn the main camera's size, before the session handles the
    // open. The signal's width and height go unused because the sizes are read per camera.
    connect(playFront, &MediaPlayer::OnFileOpen, this, [this](qint64 duration, int w, int h) {
        Q_UNUSED(w);
        Q_UNUSED(h);
        pnlPictures->setRearAvailable(playFront->HasRearPicture());
        pnlPictures->setPictureSizes(playFront->FrameSize(Camera::Front),
                                     playFront->FrameSize(Camera::Rear));
        picture->setPictureSize(playFront->FrameSize(picture->mainCamera()));
        GuardHandler([&] { session->playFrontFileOpen(duration); });
    });
    // Player signals reach the session through GuardHandler, as the guarded widget signals do.
    connect(playFront, &MediaPlayer::OnPosition, this, [this](qint64 position) {
        GuardHandler([&] { session->playFrontPosition(position); });
    });
    connect(playFront, &MediaPlayer::OnNextClip, this, [this](const QString &path) {
        GuardHandler([&] { session->playFrontNextClip(path); });
    });
    connect(playFront, &MediaPlayer::OnState, this,
            [this](PlayerState state) { GuardHandler([&] { session->playFrontState(state); }); });

    guarded(this, trkBar, &QSlider::valueChanged, [this] { session->trkBarPropertiesChange(); });
    guarded(this, trkSpeed, &QSlider::valueChanged,
            [this] { session->trkSpeedPropertiesChange(); });
    guarded(this, btnFileOpen, &QToolButton::clicked, [this] { session->btnFileOpenClick(); });
    guarded(this, btnPlay, &QToolButton::clicked, [this] { session->btnPlayClick(); });
    guarded(this, btnStop, &QToolButton::clicked, [this] { session->btnStopClick(); });
    guarded(this, btnNextFrame, &QToolButton::clicked, [this] { session->btnNextFrameClick(); });
    guarded(this, btnPlayBackward, &QToolButton::clicked,
            [this] { session->btnPlayBackwardClick(); });
    guarded(this, tmPlay, &QTimer::timeout, [this] { session->tmPlayTimer(); });
    guarded(this, grdFilesTV, &QTableView::doubleClicked,
            [this] { session->grdFilesTVDblClick(); });
    // A grid double-click and the library's own activation signal open a record through the same
    // session handler.
    guarded(this, library, &ClipLibrary::RecordActivated,
            [this] { session->grdFilesTVDblClick(); });
    // Next and previous go on from the playing clip's place in the new order.
    connect(library, &ClipLibrary::RecordsReordered, this, [this] {
        // If the playing clip is not in the new order (a result below 0), currentRecord keeps its
        // old value.
        const int shown = library->RecordOfPath(session->currentClipPath);
        if (shown >= 0)
            session->currentRecord = shown;
    });

    PictureControlWidgets pw;
    pw.pnlFront = pnlFront;
    pw.btnFlipFrontHorrizon = btnFlipFrontHorrizon;
    pw.btnFlipVerticalFront = btnFlipVerticalFront;
    pw.btnZoomFront = btnZoomFront;
    pw.trkBright = trkBright;
    pw.trkSat = trkSat;
    pw.trkHue = trkHue;
    // The picture controls ask for the current clip path through the callback each time they need
    // it.
    picture = new PictureControls(
        playFront, pw, [this] { return session->currentClipPath; }, this);
    guarded(this, btnFlipFrontHorrizon, &QToolButton::clicked,
            [this] { picture->btnFlipFrontHorrizonClick(); });
    guarded(this, btnFlipVerticalFront, &QToolButton::clicked,
            [this] { picture->btnFlipVerticalFrontClick(); });
    guarded(this, btnZoomFront, &QToolButton::clicked, [this] { picture->btnZoomFrontClick(); });
    // Brightness, saturation and hue each reapply the whole adjustment.
    for (QSlider *s : {trkBright, trkSat, trkHue})
        guarded(this, s, &QSlider::valueChanged, [this] { picture->ApplyPictureAdjustment(); });
    guarded(this, btnReset, &QToolButton::clicked, [this] { picture->btnResetClick(); });
    // wireLayouts runs only once `picture` exists, because its handlers call it.
    wireLayouts();
    connect(pnlPictures, &PicturePanels::mainDoubleClicked, this, [this] { pnlFrontDblClick(); });
    guarded(this, btnMaxFront, &QToolButton::clicked, [this] { btnMaxFrontClick(); });
    guarded(this, btnMaxRear, &QToolButton::clicked, [this] { btnMaxRearClick(); });
    guarded(this, btnSwitch, &QToolButton::clicked, [this] { btnSwitchClick(); });
    connect(pnlPictures, &PicturePanels::picturesSwapped, this, [this] { picturesSwapped(); });
    connect(btnBright, &QToolButton::toggled, this, [this](bool down) {
        // The panel is placed before it is shown, and raised so it sits above its sibling widgets.
        placeBrightPanel();
        pnlBright->setVisible(down);
        if (down)
            pnlBright->raise();
    });

    sound = new SoundControls(playFront, btnSound, trkVolume, prbLeft, prbRight, this);
    // btnSound is made non-checkable so a click does not toggle it; SoundControls handles the
    // click instead.
    btnSound->setCheckable(false);
    guarded(this, btnSound, &QToolButton::clicked, [this] { sound->btnSoundClick(); });
    guarded(this, trkVolume, &QSlider::valueChanged,
            [this] { sound->trkVolumePropertiesChange(); });
    // The audio hook passes each block of samples to the sound controls directly, not through
    // GuardHandler.
    playFront->SetOnAudioHook([this](PlayerTime pts, int16_t *samples, int frames, int channels) {
        sound->playFrontAudioHook(pts, samples, frames, channels);
    });
}

void TfrmMain::wireLayouts()
{
    // The layout session gets the panels and the configuration ini path. The handlers below keep
    // the picture controls and the player's decoding in step with the layout.
    layouts = new LayoutSession(pnlPictures, ConfIniPath(), this);
    // The picture controls follow the main picture: its mouse, its filters.
    for (VideoPanel *panel : {pnlFront, pnlRear}) {
        // Both panels are connected, but only the current main panel passes its mouse on, so after
        // a swap the rear panel drives the picture controls.
        connect(panel, &VideoPanel::mouseMoved, this,
                [this, panel](int x, int y, Qt::MouseButtons) {
                    if (panel == pnlPictures->mainPanel())
                        picture->pnlFrontMouseMove(x, y);
                });
        connect(panel, &VideoPanel::mousePressed, this,
                [this, panel](int x, int y, Qt::MouseButton b) {
                    if (panel == pnlPictures->mainPanel())
                        picture->pnlFrontMouseDown(x, y, b);
                });
    }
    connect(pnlPictures, &PicturePanels::placementChanged, this, [this] {
        picture->setMainPicture(pnlPictures->placement().main, pnlPictures->mainPanel());
        // A camera the layout does not show is not decoded; before the clip's streams are
        // known, the cameras the layout would show with a rear picture.
        std::array<std::shared_ptr<FrameSink>, 2> sinks;
        for (Camera c : {Camera::Front, Camera::Rear}) {
            // Example: before any clip opens, a layout that would show both cameras gets two
            // sinks. Once a clip with only a front stream opens, shows(Rear) is false, so the rear
            // sink becomes nullptr.
            const bool shown =
                playFront->StreamCount() > 0 ? pnlPictures->shows(c) : pnlPictures->wants(c);
            sinks[size_t(c)] = shown ? pnlPictures->panel(c)->Sink() : nullptr;
        }
        // SetSinks is called only when a sink actually changes, so a placement change that keeps
        // the same cameras leaves the player's outputs alone.
        if (sinks[0] != playFront->Sink(Camera::Front) || sinks[1] != playFront->Sink(Camera::Rear))
            playFront->SetSinks(sinks[0], sinks[1]);
    });
    connect(layouts, &LayoutSession::rearMirrorChanged, this,
            [this](bool on) { picture->setRearMirror(on); });
}

void TfrmMain::wireExportsAndMenu()
{
    // The export session reads the current clip path through its callback whenever it exports.
    exports = new ExportSession(
        lblMessage, [this] { return session->currentClipPath; }, this, this);
    guarded(this, btnImgSaveFront, &QToolButton::clicked,
            [this] { exports->btnImgSaveFrontClick(); });
    guarded(this, btnImgSaveRear, &QToolButton::clicked,
            [this] { exports->btnImgSaveRearClick(); });
    guarded(this, btnSaveRear, &QToolButton::clicked, [this] { exports->btnSaveRearClick(); });
    guarded(this, btnConfig, &QToolButton::clicked, [this] { btnConfigClick(); });

    // The hidden buttons' actions, and what people expect of a player, in the menu.
    layouts->AddMenuEntries(PopupMenu1);
    PopupMenu1->addSeparator();
    mnuSnapshot = PopupMenu1->addAction(tr("Save picture as PNG"));
    // The action is also added to the window, so its application-wide Ctrl+S works without the
    // menu open.
    mnuSnapshot->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuSnapshot->setShortcutContext(Qt::ApplicationShortcut);
    addAction(mnuSnapshot);
    mnuExtractRear = PopupMenu1->addAction(tr("Extract rear images"));
    mnuSaveRear = PopupMenu1->addAction(tr("Save rear clip"));
    mnuExportVideo = PopupMenu1->addAction(tr("Export video…"));
    PopupMenu1->addSeparator();
    mnuSpeakerCheck = PopupMenu1->addAction(tr("Speaker check"));
    mnuSpeakerCheck->setCheckable(true);
    mnuSpeakerCheck->setChecked(false);
    PopupMenu1->addSeparator();
    mnuConfig = PopupMenu1->addAction(tr("Configuration…"));
    guarded(this, mnuSnapshot, &QAction::triggered, [this] { SaveSnapshot(); });
    // These menu entries call the same handlers as the export buttons.
    guarded(this, mnuExtractRear, &QAction::triggered, [this] { exports->btnImgSaveRearClick(); });
    guarded(this, mnuSaveRear, &QAction::triggered, [this] { exports->btnSaveRearClick(); });
    wireVideoExport();
    // The speaker check follows the checkable entry's state, which starts unchecked.
    connect(mnuSpeakerCheck, &QAction::toggled, this,
            [this](bool on) { sound->setSpeakerCheck(on); });
    guarded(this, mnuConfig, &QAction::triggered, [this] { btnConfigClick(); });
}

void TfrmMain::wireVideoExport()
{
    // The callbacks let the export controls read the clip path, position, duration, speed unit and
    // trip place when an export runs. The trip place is empty outside trip playback.
    videoExport = new VideoExportControls(trkBar, this,
                                          {[this] { return session->currentClipPath; },
                                           [this] { return playFront->CurrentPosition(); },
                                           [this] { return session->clipDuration; },
                                           [this] { return positionSync->SpeedUnit(); },
                                           [this]() -> std::optional<TripPlace> {
                                               if (!session->tripPlayback().Active())
                                                   return std::nullopt;
                                               return session->tripPlayback().Place();
                                           }});
    // The mark buttons sit at the seek bar's ends.
    if (auto *row = pnlControl->findChild<QHBoxLayout *>(QStringLiteral("barRow"))) {
        row->insertWidget(0, videoExport->btnMarkIn);
        row->addWidget(videoExport->btnMarkOut);
    }
    guarded(this, mnuExportVideo, &QAction::triggered,
            [this] { videoExport->mnuExportVideoClick(); });
}

void TfrmMain::btnConfigClick()
{
    // The dialog is built on demand from the drive list, the card root, the selected drive and the
    // speed unit as they are at this opening. exec() then blocks until the dialog closes.
    if (!configDialog) {
        QStringList drives;
        for (int i = 0; i < cboDrive->count(); ++i)
            drives << cboDrive->itemText(i);
        configDialog = new device::TfrmConfig(this, library->CardRoot(), drives,
                                              cboDrive->currentIndex(), positionSync->SpeedUnit());
        connect(configDialog, &device::TfrmConfig::speedUnitChanged, this,
                [this](int unit) { positionSync->SetSpeedUnit(unit); });
        // Every opening gets a new dialog.
        connect(configDialog, &QDialog::finished, this, [this] {
            // deleteLater is used rather than delete because the dialog is still emitting
            // `finished`. Clearing the pointer makes the next click build a fresh dialog.
            configDialog->deleteLater();
            configDialog = nullptr;
        });
    }
    configDialog->exec();
}

void TfrmMain::SaveSnapshot()
{
    // Builds the PNG path from the saving folder, the clip's base name and the shown time stamp.
    // The picture save itself runs on a PictureSaveJob, which reports back in lblMessage.
    const QString clip = session->currentClipPath;
    QString folder;
    if (ConfIniExists())
        folder = ReadString(ConfIniPath(), QStringLiteral("IMGSAVE"), QStringLiteral("DIR"), {});
    // Falls back to the images folder under ProgramDir when no folder is configured or the
    // configured one is not a folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = ProgramDir + QStringLiteral("images");
    QString time = stxTimeStamp->text();
    // Example: clip REC_0001.avi at a shown time of 12:34:56 gives REC_0001_12-34-56.png.
    time.replace(QLatin1Char(':'), QLatin1Char('-'));
    const QString path = QDir(folder).filePath(QFileInfo(clip).completeBaseName() +
                                               QLatin1Char('_') + time + ".png");
    // The clip's own resolution, the layout as shown, with the active filters; the tool
    // reads the pictures off this thread.
    auto request = ShownPictureSave(clip, *playFront, pnlPictures->request(), path);
    // With no request there is nothing to save, and the folder is not created.
    if (!request) {
        ShowMessage(tr("There is no selected file!"));
        return;
    }
    QDir().mkpath(folder);
    auto *job = new PictureSaveJob(std::move(*request), this);
    // On finish, the job is released through deleteLater, because it is the sender of this signal.
    // A failure shows its message as an error; a success shows the message after "Saved".
    connect(job, &PictureSaveJob::finished, this, [this, job](bool saved, const QString &message) {
        job->deleteLater();
        if (!saved) {
            ShowError(message);
            return;
        }
        lblMessage->setText(tr("Saved %1").arg(message));
        // After 4 seconds the label is cleared only if it still ends with this message, so a newer
        // message stays.
        QTimer::singleShot(4000, lblMessage, [this, message] {
            if (lblMessage->text().endsWith(message))
                lblMessage->clear();
        });
    });
    // When the job cannot start, its message is shown and it is deleted at once.
    if (!job->start()) {
        ShowError(job->message());
        delete job;
    }
}

} // namespace rovana
