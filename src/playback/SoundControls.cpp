#include "playback/SoundControls.h"

#include "platform/IniFile.h"
#include "platform/ProgramDir.h"
#include "playback/AudioLevels.h"

#include <QAbstractButton>
#include <QProgressBar>
#include <QSlider>
#include <QStyle>
#include <algorithm>

namespace rovana {

SoundControls::SoundControls(MediaPlayer *player, QAbstractButton *btnSound, QSlider *trkVolume,
                             QProgressBar *prbLeft, QProgressBar *prbRight, QObject *parent)
    : QObject(parent), player_(player), btnSound_(btnSound), trkVolume_(trkVolume),
      prbLeft_(prbLeft), prbRight_(prbRight)
{
}

void SoundControls::SetWaveVolume(int left, int right)
{
    leftGain_ = std::clamp(left, 0, 32767) / 32767.0;
    rightGain_ = std::clamp(right, 0, 32767) / 32767.0;
    player_->SetAudioVolume(leftGain_, rightGain_);
}

void SoundControls::trkVolumePropertiesChange()
{
    const int position = trkVolume_->value();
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
    const int sizeBytes = frames * channels * 2;
    const Peaks p = MeasurePeaks(samples, sizeBytes, channels);
    QMetaObject::invokeMethod(this, "showLevels", Qt::QueuedConnection,
                              Q_ARG(int, MeterValue(p.left)), Q_ARG(int, MeterValue(p.right)));
    if (speakerCheck_)
        SilenceSide(samples, sizeBytes, channels, SpeakerCheckSide(pts));
}

void SoundControls::showLevels(int left, int right)
{
    prbLeft_->setValue(left);
    prbRight_->setValue(right);
}

} // namespace rovana
