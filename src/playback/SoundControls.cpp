/*
 * Applies the volume slider and sound switch to the player's output and drives two level meters.
 * Levels are measured on the audio thread in playFrontAudioHook and queued to showLevels on the
 * user-interface thread with the levelEpoch_ of that moment. clearLevels, run on stop, pause, end
 * or a failed open, bumps the epoch, so buffers already queued do not light the meters again.
 * silence_, restarted by each shown level, clears the meters when buffers stop arriving.
 */
#include "playback/SoundControls.h"

#include "platform/IniFile.h"
#include "platform/ProgramDir.h"
#include "playback/AudioLevels.h"

#include <QAbstractButton>
#include <QProgressBar>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace rovana {

SoundControls::SoundControls(MediaPlayer *player, QAbstractButton *btnSound, QSlider *trkVolume,
                             QProgressBar *prbLeft, QProgressBar *prbRight, QObject *parent)
    : QObject(parent), player_(player), btnSound_(btnSound), trkVolume_(trkVolume),
      prbLeft_(prbLeft), prbRight_(prbRight), silence_(new QTimer(this))
{
    // Sound arrives in buffers of a few dozen milliseconds while it plays.
    silence_->setSingleShot(true);
    silence_->setInterval(400);
    connect(silence_, &QTimer::timeout, this, &SoundControls::clearLevels);
    connect(player_, &MediaPlayer::OnState, this, [this](PlayerState state) {
        if (state == psStop || state == psPause || state == psEnd)
            clearLevels();
    });
    connect(player_, &MediaPlayer::OnOpenFailed, this, &SoundControls::clearLevels);
}

void SoundControls::clearLevels()
{
    levelEpoch_.fetch_add(1);
    silence_->stop();
    prbLeft_->setValue(0);
    prbRight_->setValue(0);
}

void SoundControls::SetWaveVolume(int left, int right)
{
    // Out-of-range positions clamp: 16384 gives a gain of about 0.5, and -5 gives 0.
    leftGain_ = std::clamp(left, 0, 32767) / 32767.0;
    rightGain_ = std::clamp(right, 0, 32767) / 32767.0;
    player_->SetAudioVolume(leftGain_, rightGain_);
}

void SoundControls::trkVolumePropertiesChange()
{
    const int position = trkVolume_->value();
    // While the sound is off the player stays at volume 0; the slider position is still saved.
    if (soundOn_)
        SetWaveVolume(position, position);
    else {
        // Remembered for when the sound is switched on again.
        leftGain_ = rightGain_ = position / 32767.0;
    }
    WriteInteger(ConfIniPath(), QStringLiteral("USER"), QStringLiteral("VOLUME"), position);
}

void SoundControls::btnSoundClick()
{
    soundOn_ = !soundOn_;
    btnSound_->setIcon(btnSound_->style()->standardIcon(soundOn_ ? QStyle::SP_MediaVolume
                                                                 : QStyle::SP_MediaVolumeMuted));
    if (soundOn_) {
        // Off sets volume 0 rather than mute, but on also clears any mute set elsewhere.
        player_->SetMute(false);
        player_->SetAudioVolume(leftGain_, rightGain_); // the volume in force before "off"
    } else {
        player_->SetAudioVolume(0, 0);
    }
}

void SoundControls::playFrontAudioHook(PlayerTime pts, int16_t *samples, int frames, int channels)
{
    if (channels <= 0)
        return;
    // Two bytes per 16-bit sample: 1024 frames of 2 channels are 4096 bytes.
    const int sizeBytes = frames * channels * 2;
    const Peaks p = MeasurePeaks(samples, sizeBytes, channels);
    QMetaObject::invokeMethod(this, "showLevels", Qt::QueuedConnection,
                              Q_ARG(int, MeterValue(p.left)), Q_ARG(int, MeterValue(p.right)),
                              Q_ARG(quint64, levelEpoch_.load()));
    // Silenced after measuring, so the meters still show the side being muted.
    if (speakerCheck_)
        SilenceSide(samples, sizeBytes, channels, SpeakerCheckSide(pts));
}

void SoundControls::showLevels(int left, int right, quint64 epoch)
{
    if (epoch != levelEpoch_.load())
        return;
    silence_->start();
    prbLeft_->setValue(left);
    prbRight_->setValue(right);
}

} // namespace rovana
