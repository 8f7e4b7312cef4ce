/*
 * Links the player to the transport buttons, the seek bar, the record table and the telemetry
 * displays. A clip opens from the table (grdFilesTVDblClick, kGrid) or from a file dialog
 * (OpenClipFile, kOpenDialog), or it continues as the next clip of a trip (playFrontNextClip). The
 * player's callbacks playFrontFileOpen and playFrontPosition move the bar. The bar's change
 * handler trkBarPropertiesChange seeks the player, and seekBarUpdating keeps program moves from
 * seeking. While a trip is active the bar and the times span the whole trip; a place in another
 * clip opens that clip, and playFrontFileOpen applies the stored pendingSeek_ once the clip has
 * opened.
 */
#include "playback/PlayerSession.h"

#include "library/ClipKind.h"
#include "platform/FileNameBytes.h"
#include "playback/FastScan.h"
#include "playback/PlaybackSpeed.h"
#include "playback/VideoPanel.h"
#include "widgets/SeekBar.h"
#include "widgets/TransportIcons.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QLCDNumber>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

namespace rovana {

PlayerSession::PlayerSession(MediaPlayer *player, PlayerSessionControls controls,
                             PlayerSessionLinks links, QObject *parent)
    : QObject(parent), player_(player), c_(controls), l_(std::move(links))
{
    // Remember which transport button was down before a press, so that a press that
    // changes nothing can put the group back as it was.
    if (c_.transportGroup) {
        // pressedBefore_ is read later by restorePressedButton.
        connect(c_.transportGroup, &QButtonGroup::buttonPressed, this,
                [this](QAbstractButton *) { pressedBefore_ = c_.transportGroup->checkedButton(); });
    }
}

// The pictureSink link decides when it is set; otherwise only the front panel's sink exists and
// the rear gets null.
std::shared_ptr<FrameSink> PlayerSession::sinkOf(Camera camera) const
{
    if (l_.pictureSink)
        return l_.pictureSink(camera);
    return camera == Camera::Front && c_.pnlFront ? c_.pnlFront->Sink() : nullptr;
}

bool PlayerSession::isAvi() const
{
    return ClipKindOf(currentClipPath) == ClipKind::Avi;
}

bool PlayerSession::isMp4() const
{
    return ClipKindOf(currentClipPath) == ClipKind::Mp4;
}

void PlayerSession::setPlayImage(PlayImage image)
{
    playImage_ = image;
    if (c_.btnPlay) {
        c_.btnPlay->setIcon(
            TransportIcon(image == imgPlay ? TransportGlyph::Play : TransportGlyph::Pause));
    }
}

// The previous flag is restored rather than cleared, so a call made while an outer caller already
// holds seekBarUpdating keeps it set. With programMove set, trkBarPropertiesChange returns before
// seeking.
void PlayerSession::setBarPosition(int position, bool programMove)
{
    const bool was = seekBarUpdating;
    if (programMove)
        seekBarUpdating = true;
    c_.trkBar->setValue(position);
    seekBarUpdating = was;
}

// Opens the focused table row. It stops the player, drops fast scanning, resets the speed, takes
// the row's path and trip, and shows its telemetry. It then opens the clip paused, hooks the audio
// and resumes.
void PlayerSession::grdFilesTVDblClick()
{
    stallCount = 0;
    l_.resetLastShownSecond();
    if (l_.recordCount() <= 0)
        return;
    player_->Stop(true);
    endFastScan();
    l_.resetFrontRearSwapped();
    openSource = kGrid;
    c_.trkSpeed->setValue(0); // runs trkSpeedPropertiesChange when the position changes
    currentRecord = l_.focusedRecord();
    currentClipPath = l_.recordPath(currentRecord);
    trip_.Set(l_.tripOfRecord ? l_.tripOfRecord(currentRecord) : std::nullopt);
    const QString name = DisplayPath(QFileInfo(currentClipPath).fileName());
    l_.setClipCaption(name);
    c_.lblFileName->setText(name);
    // A clip whose telemetry cannot be read is not opened, and the player stays stopped.
    if (!showClipTelemetry())
        return;
    // The speed is set here as well because setValue(0) above does nothing when the slider is
    // already at 0.
    player_->SetPlaybackSpeed(1.0);
    player_->Open(currentClipPath, sinkOf(Camera::Front), sinkOf(Camera::Rear));
    player_->Pause();
    player_->SetAudioHook(true);
    player_->Resume();
    c_.btnPlay->setChecked(true);
}

bool PlayerSession::showClipTelemetry()
{
    // MP4 clips bring no telemetry: the old data is dropped and only the empty sensor background
    // is drawn.
    if (isMp4()) {
        forgetClipTelemetry();
        l_.drawSensorBackground();
        return true;
    }
    if (!l_.readClipTelemetry(currentClipPath))
        return false;
    l_.clearRoute();
    l_.drawRoute();
    l_.drawSensorBackground();
    if (l_.hasSensorSamples())
        l_.drawSensorTraces();
    return true;
}

void PlayerSession::prepareNextOfTrip()
{
    // Preparing ahead happens only for a trip opened from the table, and only when the next row is
    // the trip's next clip. MP4 clips get no telemetry read-ahead.
    if (!trip_.Active() || openSource != kGrid)
        return;
    const int next = currentRecord + 1;
    if (next >= l_.recordCount())
        return;
    // The next row is the trip's next clip only while the rows follow the trip.
    const TripPlace &place = trip_.Place();
    const QString path = l_.recordPath(next);
    if (place.clip + 1 >= place.trip.clips.size() || place.trip.clips[place.clip + 1].path != path)
        return;
    if (player_->PrepareNext(path) && l_.readAheadTelemetry && ClipKindOf(path) != ClipKind::Mp4)
        l_.readAheadTelemetry(path);
}

void PlayerSession::playFrontNextClip(const QString &path)
{
    // Everything an open from the table updates, except the player: it already plays on.
    stallCount = 0;
    l_.resetLastShownSecond();
    // The next row is tried first, then the whole table is scanned. For example, with
    // currentRecord 3 and the path on row 7, the loop stops at 7; when the path is absent, the
    // current record is kept.
    int record = currentRecord + 1;
    if (l_.recordPath(record) != path) {
        for (record = 0; record < l_.recordCount() && l_.recordPath(record) != path; ++record) {
        }
        if (record >= l_.recordCount())
            record = currentRecord;
    }
    currentRecord = record;
    l_.focusRecord(record);
    currentClipPath = path;
    trip_.Set(l_.tripOfRecord ? l_.tripOfRecord(record) : std::nullopt);
    const QString name = DisplayPath(QFileInfo(path).fileName());
    l_.setClipCaption(name);
    c_.lblFileName->setText(name);
    showClipTelemetry();
}

void PlayerSession::btnFileOpenClick()
{
    const QString path = l_.chooseClipFile();
    if (path.isEmpty())
        return;
    OpenClipFile(path);
}

// A file from the dialog has no row or trip. For an AVI, failing to read its telemetry stops
// before opening; other kinds disable the map and open at once.
void PlayerSession::OpenClipFile(const QString &path)
{
    l_.clearRoute();
    stallCount = 0;
    l_.resetLastShownSecond();
    openSource = kOpenDialog;
    endFastScan();
    currentRecord = 0;
    trip_.Set(std::nullopt);
    currentClipPath = QFileInfo(path).absoluteFilePath();
    l_.setClipCaption(DisplayPath(currentClipPath));
    c_.lblFileName->setText(DisplayPath(currentClipPath));
    if (isAvi()) {
        if (c_.btnMap)
            c_.btnMap->setEnabled(true);
        if (!l_.readClipTelemetry(currentClipPath))
            return;
        l_.drawRoute();
        l_.drawSensorBackground();
        if (l_.hasSensorSamples())
            l_.drawSensorTraces();
    } else {
        forgetClipTelemetry();
        if (c_.btnMap)
            c_.btnMap->setEnabled(false);
        l_.drawSensorBackground();
    }
    l_.resetFrontRearSwapped();
    openCurrentClip();
}

void PlayerSession::forgetClipTelemetry()
{
    if (l_.forgetClipTelemetry)
        l_.forgetClipTelemetry();
}

void PlayerSession::openCurrentClip()
{
    player_->Open(currentClipPath, sinkOf(Camera::Front), sinkOf(Camera::Rear));
    player_->SetAudioHook(true);
}

void PlayerSession::tmPlayTimer()
{
    // The timer is stopped so it fires once. Pending events are processed so the focus change has
    // landed before the focused row is opened.
    c_.tmPlay->stop();
    QCoreApplication::processEvents();
    grdFilesTVDblClick();
}

// Runs when the player reports an open clip. Picture streams are counted only for clip kinds with
// a known front stream, skipping the sound stream's index, and the front stream is selected.
// seekBarUpdating is held while the bar is reset so that none of these moves seeks.
void PlayerSession::playFrontFileOpen(PlayerTime duration)
{
    pictureStreamCount = 0;
    QString frontLabel;
    const int streams = player_->StreamCount();
    // The recorder's streams: its sound stream is never counted as a picture.
    const ClipKind kind = ClipKindOf(currentClipPath);
    if (const auto front = FrontStreamIndex(kind)) {
        const int sound = SoundStreamIndex(kind).value_or(-1);
        for (int i = 0; i < streams; ++i) {
            if (i == sound || !player_->IsVideoStream(i))
                continue;
            ++pictureStreamCount;
            if (i == *front) {
                frontLabel = QStringLiteral("Front");
                player_->SelectVideoStream(i);
            }
        }
    }
    // Playing resumes here only when the clip has exactly one picture stream.
    if (pictureStreamCount == 1)
        player_->Resume();
    if (!frontLabel.isEmpty() && openSource == kGrid)
        l_.setFrontMark(l_.focusedRecord(), frontLabel);
    clipDuration = duration;
    c_.stxDuration->setText(QLatin1Char('/') + l_.updatePositionDisplay(duration));
    c_.trkBar->setTickPosition(QSlider::TicksAbove);
    seekBarUpdating = true;
    // The maximum is the bar's width in pixels, so each position is one pixel. For example, a
    // 600-pixel bar on a 60 s clip gives 10 positions per second.
    c_.trkBar->setMaximum(std::max(1, c_.trkBar->width()));
    c_.trkBar->setSelection(0, 0);
    c_.trkBar->setThumbVisible(duration > 0);
    c_.trkBar->setValue(0);
    // A clip of a trip: the bar spans the trip and the duration is the trip's.
    c_.trkBar->setMarks(trip_.Active() ? trip_.Marks(c_.trkBar->maximum())
                                       : QVector<SeekBar::Mark>{});
    if (trip_.Active()) {
        c_.stxDuration->setText(trip_.DurationText());
        c_.trkBar->setValue(trip_.BarPosition(0, c_.trkBar->maximum()));
    }
    seekBarUpdating = false;
    // A seek into another clip of the trip was stored by goTo and is applied now that the clip is
    // open.
    if (pendingSeek_ != kNoTime) {
        player_->Seek(pendingSeek_);
        pendingSeek_ = kNoTime;
    }
    setPlayImage(imgPause);
    prepareNextOfTrip();
}

void PlayerSession::updateThumb(PlayerTime position)
{
    // Not while the program itself moves the bar or the user holds its thumb.
    if (seekBarUpdating || c_.trkBar->userDragging())
        return;
    // Multiplying before dividing keeps precision: 30,000,000 µs of a 60,000,000 µs clip on a bar
    // of maximum 600 gives 300.
    setBarPosition(trip_.Active()
                       ? trip_.BarPosition(position, c_.trkBar->maximum())
                       : static_cast<int>(position * c_.trkBar->maximum() / clipDuration),
                   true);
}

// Only the focus moves here; tmPlay later opens the focused row through tmPlayTimer.
void PlayerSession::advanceToNextRecord()
{
    QCoreApplication::processEvents();
    l_.focusRecord(l_.focusedRecord() + 1);
    c_.tmPlay->start();
}

void PlayerSession::playFrontPosition(PlayerTime position)
{
    // While the backward button is checked, position reports are ignored.
    if (c_.btnPlayBackward->isChecked())
        return;
    c_.stxTimeStamp->setText(l_.updatePositionDisplay(position));
    if (trip_.Active() && position >= 0)
        c_.stxTimeStamp->setText(trip_.TimeText(position));
    if (isMp4())
        c_.lblKMH->display(QStringLiteral("000"));
    // With an unknown duration, a stall is detected through the file position. stallCount grows on
    // each report at an unchanged position since the clip opened, and the fourth such report moves
    // on to the next row, if there is one.
    if (clipDuration == kUnknownDuration) {
        const quint32 p = static_cast<quint32>(player_->FilePosition());
        if (p == lastFilePosition)
            ++stallCount;
        if (stallCount == 4 && l_.focusedRecord() < l_.recordCount() - 1)
            advanceToNextRecord();
        lastFilePosition = p;
    }
    // Negative positions and clips without a positive duration stop here, which also keeps the
    // divisions below from using a zero duration.
    if (position < 0 || clipDuration <= 0)
        return;
    updateThumb(position);
    if (position == clipDuration) {
        setPlayImage(imgPlay);
        // Within a trip the bar runs on into the next clip; elsewhere it goes back to 0 and
        // the change handler seeks the player there.
        if (!trip_.Active() || l_.focusedRecord() >= l_.recordCount() - 1)
            setBarPosition(0, false);
        // A clip opened from the dialog is rewound and paused instead of advancing to another row.
        if (openSource != kGrid) {
            setBarPosition(0, false);
            player_->Seek(1);
            player_->Pause();
            return;
        }
        if (l_.focusedRecord() < l_.recordCount() - 1)
            advanceToNextRecord();
    }
    // The selection runs from 0 to the current place and marks the part already played.
    c_.trkBar->setSelection(
        0, trip_.Active() ? trip_.BarPosition(position, c_.trkBar->maximum())
                          : static_cast<int>(position * c_.trkBar->maximum() / clipDuration));
    updateThumb(position);
}

void PlayerSession::playFrontState(PlayerState state)
{
    if (state != psStop)
        return;
    // On stop the front panel is repainted.
    if (c_.pnlFront)
        c_.pnlFront->update();
}

void PlayerSession::trkBarPropertiesChange()
{
    // The sensor cursor follows every bar change; only changes made by the user go on to seek.
    l_.moveSensorCursor();
    if (seekBarUpdating)
        return;
    const int max = std::max(1, c_.trkBar->maximum());
    if (trip_.Active()) {
        // The bar spans the trip: a place in another clip opens that clip there.
        goTo(trip_.LandingAt(c_.trkBar->value(), max));
        return;
    }
    // For example, maximum 600, value 150 and a 60 s clip seek to 15 s.
    player_->Seek(clipDuration * c_.trkBar->value() / max);
}

void PlayerSession::SeekTripTime(qint64 tripMs)
{
    if (trip_.Active())
        goTo(trip_.LandingAtTripMs(tripMs));
}

void PlayerSession::goTo(const TripPlayback::Landing &landing)
{
    // A landing in the current clip seeks directly. Otherwise the target waits in pendingSeek_
    // while the landing's row is focused and opened.
    if (landing.clipOffset == 0) {
        player_->Seek(landing.position);
        return;
    }
    pendingSeek_ = landing.position;
    l_.focusRecord(currentRecord + landing.clipOffset);
    grdFilesTVDblClick();
}

void PlayerSession::btnPlayClick()
{
    // Nothing was ever opened (a layout may show the rear alone).
    if (!player_->Sink(Camera::Front) && !player_->Sink(Camera::Rear))
        return;
    if (!player_->IsOpen()) {
        // After Stop nothing is open: Play plays the clip again from its start.
        if (currentClipPath.isEmpty())
            return;
        openCurrentClip();
        setPlayImage(imgPause);
        return;
    }
    // The icon and the pause state flip together; playImage_ records which icon is shown.
    setPlayImage(playImage_ == imgPlay ? imgPause : imgPlay);
    player_->TogglePause();
}

void PlayerSession::btnStopClick()
{
    player_->Stop(true);
    // With no trip, the move to 0 below seeks in the clip rather than landing in another clip.
    trip_.Set(std::nullopt); // the bar is the clip's again: going to 0 opens nothing
    c_.trkBar->setMarks({});
    c_.trkBar->setSelection(0, 0);
    setBarPosition(0, false);
    setPlayImage(imgPlay);
}

void PlayerSession::btnNextFrameClick()
{
    // On the last row there is no next row, so the button group is put back as it was before the
    // press.
    if (currentRecord >= l_.recordCount() - 1) {
        restorePressedButton();
        return;
    }
    ++currentRecord;
    l_.focusRecord(currentRecord);
    player_->Stop(true);
    grdFilesTVDblClick();
}

void PlayerSession::btnPlayBackwardClick()
{
    // On the first record there is nothing before: the press changes nothing, so the
    // displays keep following the playing clip.
    if (currentRecord <= 0) {
        restorePressedButton();
        return;
    }
    --currentRecord;
    l_.focusRecord(currentRecord);
    player_->Stop(true);
    grdFilesTVDblClick();
}

// Nothing changes when the checked button is the one from before the press. Otherwise the earlier
// button is checked again. If there was none, the clicked button is unchecked with exclusivity
// briefly off, since an exclusive group does not let its checked button be unchecked.
void PlayerSession::restorePressedButton()
{
    QAbstractButton *clicked = c_.transportGroup ? c_.transportGroup->checkedButton() : nullptr;
    if (!c_.transportGroup || clicked == pressedBefore_)
        return;
    if (pressedBefore_) {
        pressedBefore_->setChecked(true);
    } else if (clicked) {
        c_.transportGroup->setExclusive(false);
        clicked->setChecked(false);
        c_.transportGroup->setExclusive(true);
    }
}

void PlayerSession::trkSpeedPropertiesChange()
{
    // Fast scanning ends first, restoring the mute state, before the slider's step is applied.
    endFastScan();
    const PlaybackSpeedStep step = SpeedForSliderPosition(c_.trkSpeed->value());
    player_->SetPlaybackSpeed(step.factor);
    c_.lblSpeed->setText(step.caption);
    player_->SetMasterClock(mcExternal);
}

void PlayerSession::FastScanKey(bool faster)
{
    // The level stays within 0..kFastScanLevels. The mute state is saved only on leaving level 0,
    // so stepping between scan levels keeps the user's setting.
    const int level = std::clamp(fastScan_ + (faster ? 1 : -1), 0, kFastScanLevels);
    if (level == fastScan_)
        return;
    if (level == 0) {
        // fastScan_ is still nonzero here, so the endFastScan inside restores the saved mute
        // state.
        trkSpeedPropertiesChange(); // the slider's speed and caption again, sound restored
        return;
    }
    if (fastScan_ == 0)
        muteBefore_ = player_->Mute();
    fastScan_ = level;
    const PlaybackSpeedStep step = FastScanStep(level);
    player_->SetMute(true);
    player_->SetPlaybackSpeed(step.factor);
    c_.lblSpeed->setText(step.caption);
}

void PlayerSession::endFastScan()
{
    if (fastScan_ == 0)
        return;
    // Only the mute state and the slider's caption are restored here.
    fastScan_ = 0;
    player_->SetMute(muteBefore_);
    c_.lblSpeed->setText(SpeedForSliderPosition(c_.trkSpeed->value()).caption);
}

void PlayerSession::SpaceKey()
{
    player_->TogglePause();
}

void PlayerSession::SeekBy(PlayerTime delta)
{
    if (!player_->IsOpen())
        return;
    // An unknown position counts as 0. The target is clamped to 0 and, when the duration is known,
    // to the clip's end; for example, a -5 s step from 2 s seeks to 0.
    PlayerTime now = player_->CurrentPosition();
    if (now == kNoTime)
        now = 0;
    PlayerTime target = std::max<PlayerTime>(0, now + delta);
    if (clipDuration > 0)
        target = std::min(target, clipDuration);
    player_->Seek(target);
}

} // namespace rovana
