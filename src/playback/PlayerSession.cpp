#include "playback/PlayerSession.h"

#include "widgets/TransportIcons.h"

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

namespace rovana {

PlayerSession::PlayerSession(MediaPlayer *player, PlayerSessionControls controls,
                             PlayerSessionLinks links, QObject *parent)
    : QObject(parent), player_(player), c_(controls), l_(std::move(links))
{
    // Remember which transport button was down before a press, so that a press that
    // changes nothing can put the group back as it was.
    if (c_.transportGroup) {
        connect(c_.transportGroup, &QButtonGroup::buttonPressed, this,
                [this](QAbstractButton *) { pressedBefore_ = c_.transportGroup->checkedButton(); });
    }
}

bool PlayerSession::isAvi() const
{
    return QFileInfo(currentClipPath).suffix().toUpper() == QLatin1String("AVI");
}

bool PlayerSession::isMp4() const
{
    return QFileInfo(currentClipPath).suffix().toUpper() == QLatin1String("MP4");
}

void PlayerSession::setPlayImage(PlayImage image)
{
    playImage_ = image;
    if (c_.btnPlay) {
        c_.btnPlay->setIcon(
            TransportIcon(image == imgPlay ? TransportGlyph::Play : TransportGlyph::Pause));
    }
}

void PlayerSession::setBarPosition(int position, bool programMove)
{
    const bool was = seekBarUpdating;
    if (programMove)
        seekBarUpdating = true;
    c_.trkBar->setValue(position);
    seekBarUpdating = was;
}

void PlayerSession::grdFilesTVDblClick()
{
    stallCount = 0;
    l_.resetLastShownSecond();
    if (l_.recordCount() <= 0)
        return;
    player_->Stop(true);
    l_.resetFrontRearSwapped();
    openSource = kGrid;
    c_.trkSpeed->setValue(0); // runs trkSpeedPropertiesChange when the position changes
    currentRecord = l_.focusedRecord();
    currentClipPath = l_.recordPath(currentRecord);
    const QString name = QFileInfo(currentClipPath).fileName();
    l_.setClipCaption(name);
    c_.lblFileName->setText(name);
    if (!isMp4()) {
        if (!l_.readClipTelemetry(currentClipPath))
            return;
        l_.clearRoute();
        l_.drawRoute();
        l_.drawSensorBackground();
        if (l_.hasSensorSamples())
            l_.drawSensorTraces();
    } else {
        l_.drawSensorBackground();
    }
    player_->SetPlaybackSpeed(1.0);
    player_->Open(currentClipPath, c_.pnlFront);
    player_->Pause();
    player_->SetAudioHook(true);
    player_->Resume();
    c_.btnPlay->setChecked(true);
}

void PlayerSession::btnFileOpenClick()
{
    const QString path = l_.chooseClipFile();
    if (path.isEmpty())
        return;
    OpenClipFile(path);
}

void PlayerSession::OpenClipFile(const QString &path)
{
    l_.clearRoute();
    stallCount = 0;
    l_.resetLastShownSecond();
    openSource = kOpenDialog;
    currentRecord = 0;
    currentClipPath = QFileInfo(path).absoluteFilePath();
    l_.setClipCaption(currentClipPath);
    c_.lblFileName->setText(currentClipPath);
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
        if (c_.btnMap)
            c_.btnMap->setEnabled(false);
        l_.drawSensorBackground();
    }
    l_.resetFrontRearSwapped();
    player_->Open(currentClipPath, c_.pnlFront);
    player_->SetAudioHook(true);
}

void PlayerSession::tmPlayTimer()
{
    c_.tmPlay->stop();
    QCoreApplication::processEvents();
    grdFilesTVDblClick();
}

void PlayerSession::playFrontFileOpen(PlayerTime duration)
{
    pictureStreamCount = 0;
    QString frontLabel;
    const int streams = player_->StreamCount();
    if (isAvi()) {
        for (int i = 0; i < streams; ++i) {
            if (i == 1 || !player_->IsVideoStream(i))
                continue;
            ++pictureStreamCount;
            if (i == 0) {
                frontLabel = QStringLiteral("Front");
                player_->SelectVideoStream(0);
            }
        }
    } else if (isMp4()) {
        for (int i = 0; i < streams; ++i) {
            if (i == 0 || !player_->IsVideoStream(i))
                continue;
            ++pictureStreamCount;
            if (i == 1) {
                frontLabel = QStringLiteral("Front");
                player_->SelectVideoStream(1);
            }
        }
    }
    if (pictureStreamCount == 1)
        player_->Resume();
    if (!frontLabel.isEmpty() && openSource == kGrid)
        l_.setFrontMark(l_.focusedRecord(), frontLabel);
    clipDuration = duration;
    c_.stxDuration->setText(QLatin1Char('/') + l_.updatePositionDisplay(duration));
    c_.trkBar->setTickPosition(QSlider::TicksAbove);
    seekBarUpdating = true;
    c_.trkBar->setMaximum(std::max(1, c_.trkBar->width()));
    c_.trkBar->setSelection(0, 0);
    c_.trkBar->setThumbVisible(duration > 0);
    c_.trkBar->setValue(0);
    seekBarUpdating = false;
    setPlayImage(imgPause);
}

void PlayerSession::updateThumb(PlayerTime position)
{
    // Not while the program itself moves the bar or the user holds its thumb.
    if (seekBarUpdating || c_.trkBar->userDragging())
        return;
    setBarPosition(static_cast<int>(position * c_.trkBar->maximum() / clipDuration), true);
}

void PlayerSession::advanceToNextRecord()
{
    QCoreApplication::processEvents();
    l_.focusRecord(l_.focusedRecord() + 1);
    c_.tmPlay->start();
}

void PlayerSession::playFrontPosition(PlayerTime position)
{
    if (c_.btnPlayBackward->isChecked())
        return;
    c_.stxTimeStamp->setText(l_.updatePositionDisplay(position));
    if (isMp4())
        c_.lblKMH->display(QStringLiteral("000"));
    if (clipDuration == kUnknownDuration) {
        const quint32 p = static_cast<quint32>(player_->FilePosition());
        if (p == lastFilePosition)
            ++stallCount;
        if (stallCount == 4 && l_.focusedRecord() < l_.recordCount() - 1)
            advanceToNextRecord();
        lastFilePosition = p;
    }
    if (position < 0 || clipDuration <= 0)
        return;
    updateThumb(position);
    if (position == clipDuration) {
        setPlayImage(imgPlay);
        setBarPosition(0, false); // the change handler seeks the player to 0
        if (openSource != kGrid) {
            setBarPosition(0, false);
            player_->Seek(1);
            player_->Pause();
            return;
        }
        if (l_.focusedRecord() < l_.recordCount() - 1)
            advanceToNextRecord();
    }
    c_.trkBar->setSelection(0, static_cast<int>(position * c_.trkBar->maximum() / clipDuration));
    updateThumb(position);
}

void PlayerSession::playFrontState(PlayerState state)
{
    if (state != psStop)
        return;
    if (c_.pnlFront)
        c_.pnlFront->update();
}

void PlayerSession::trkBarPropertiesChange()
{
    l_.moveSensorCursor();
    if (seekBarUpdating)
        return;
    const int max = std::max(1, c_.trkBar->maximum());
    player_->Seek(clipDuration * c_.trkBar->value() / max);
}

void PlayerSession::btnPlayClick()
{
    if (!player_->DisplayWindow())
        return;
    setPlayImage(playImage_ == imgPlay ? imgPause : imgPlay);
    player_->TogglePause();
}

void PlayerSession::btnStopClick()
{
    player_->Stop(true);
    c_.trkBar->setSelection(0, 0);
    setBarPosition(0, false);
    setPlayImage(imgPlay);
}

void PlayerSession::btnNextFrameClick()
{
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
    const PlaybackSpeedStep step = SpeedForSliderPosition(c_.trkSpeed->value());
    player_->SetPlaybackSpeed(step.factor);
    c_.lblSpeed->setText(step.caption);
    player_->SetMasterClock(mcExternal);
}

void PlayerSession::SpaceKey()
{
    player_->TogglePause();
}

void PlayerSession::SeekBy(PlayerTime delta)
{
    if (!player_->IsOpen())
        return;
    PlayerTime now = player_->CurrentPosition();
    if (now == kNoTime)
        now = 0;
    PlayerTime target = std::max<PlayerTime>(0, now + delta);
    if (clipDuration > 0)
        target = std::min(target, clipDuration);
    player_->Seek(target);
}

} // namespace rovana
