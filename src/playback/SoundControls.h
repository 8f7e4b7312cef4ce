#pragma once
#include "playback/MediaPlayer.h"

#include <QObject>
#include <atomic>

class QAbstractButton;
class QProgressBar;
class QSlider;
class QTimer;

namespace rovana {

// Sound of the playing clip: the volume slider (remembered as [USER] VOLUME), sound on/off,
// the two level meters fed from the player's audio hook, and the optional speaker check.
class SoundControls : public QObject
{
    Q_OBJECT
public:
    SoundControls(MediaPlayer *player, QAbstractButton *btnSound, QSlider *trkVolume,
                  QProgressBar *prbLeft, QProgressBar *prbRight, QObject *parent = nullptr);

    // The volume of the player's own output stream; values are slider positions (0 to
    // 32767), a gain of value / 32767 on each side.
    void SetWaveVolume(int left, int right);
    void trkVolumePropertiesChange();
    void btnSoundClick();
    bool soundOn() const { return soundOn_; }

    // Runs on the audio thread: measures the buffer for the meters (handed to the
    // user-interface thread) and, while the speaker check is on, silences one side.
    void playFrontAudioHook(PlayerTime pts, int16_t *samples, int frames, int channels);

    void setSpeakerCheck(bool on) { speakerCheck_ = on; }
    bool speakerCheck() const { return speakerCheck_; }

private:
    // Levels measured before the last clearLevels are stale and not shown.
    Q_INVOKABLE void showLevels(int left, int right, quint64 epoch);
    // The meters fall to 0: nothing plays (stop, pause, end, a failed open, no sound).
    void clearLevels();

    MediaPlayer *player_;
    QAbstractButton *btnSound_;
    QSlider *trkVolume_;
    QProgressBar *prbLeft_;
    QProgressBar *prbRight_;
    bool soundOn_ = true;
    double leftGain_ = 1.0;
    double rightGain_ = 1.0;
    std::atomic<bool> speakerCheck_{false};
    std::atomic<quint64> levelEpoch_{0};
    // Restarted by every shown level; when sound stops arriving the meters fall to 0.
    QTimer *silence_;
};

} // namespace rovana
