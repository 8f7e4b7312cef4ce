#pragma once
#include "playback/MediaPlayer.h"
#include <QStringList>
#include <array>
#include <vector>

namespace rovana {

// A MediaPlayer without decoding, for tests of the code that drives a player: it records
// every call in `calls`, answers queries from values the test sets, and raises the events
// only when the test says so (FireFileOpen, FirePosition, FireState). Pause/Resume/Stop
// change its state and raise their OnState like the real player; with queuedEvents true
// (default false) those events arrive later through the event loop, as the real player's do.
class ScriptedMediaPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    explicit ScriptedMediaPlayer(QObject *parent = nullptr);

    // --- what the test sets ---
    // One entry per stream of the next opened file: true for a video stream.
    std::vector<bool> streams{true, false, true};
    PlayerTime duration = 3'000'000;
    int64_t filePosition = 0;
    bool openResult = true;
    bool queuedEvents = false;
    int frameWidth = 320;
    int frameHeight = 240;
    // Whether the next opened file holds a rear picture (HasRearPicture after FireFileOpen).
    bool rearPicture = true;

    // --- what the test reads ---
    // Calls in order, e.g. "Open(/c/a.avi)", "Pause", "Resume", "TogglePause", "Stop(wait)",
    // "PrepareNext(/c/b.avi)", "DropNext", "Seek(1500000)", "StepFrame(1)", "SelectVideoStream(0)",
    // "SetPlaybackSpeed(1.3)", "SetMasterClock(2)", "RepositionVideo", "SetSinks(front,rear)" (a
    // null sink is "-"), "SendFilterCommand(front,hue,s,0.5)", "setVideoFilterText(rear,hflip)".
    QStringList calls;
    int selectedStream = -1;
    QString openedFile;
    bool stopped = true;

    // --- scripted events ---
    void FireFileOpen(); // with `duration`
    void FirePosition(PlayerTime position);
    void FireState(PlayerState state);
    // The open clip hands over to the prepared one: OnNextClip, then OnFileOpen.
    void FireNextClip();
    // Runs the audio hook (when AudioHook is on) over the buffer, as the audio thread would.
    void FeedAudio(PlayerTime pts, int16_t *samples, int frames, int channels);
    int CallCount(const QString &prefix) const;

    bool Open(const QString &fileName, std::shared_ptr<FrameSink> front,
              std::shared_ptr<FrameSink> rear) override;
    bool PrepareNext(const QString &fileName) override;
    void DropNext() override;
    QString PreparedNext() const override { return preparedNext_; }
    void SetSinks(std::shared_ptr<FrameSink> front, std::shared_ptr<FrameSink> rear) override;
    std::shared_ptr<FrameSink> Sink(Camera camera) const override;
    void Pause() override;
    void Resume() override;
    void TogglePause() override;
    void Stop(bool wait) override;
    void Seek(PlayerTime position) override;
    void StepFrame(int direction) override;
    void SelectVideoStream(int streamIndex) override;
    void SetPlaybackSpeed(double factor) override;
    double PlaybackSpeed() const override { return speed_; }
    void SetMasterClock(int kind) override;
    void RepositionVideo() override;
    int StreamCount() const override;
    bool IsVideoStream(int streamIndex) const override;
    bool HasRearPicture() const override { return fileOpenFired_ && rearPicture; }
    QSize FrameSize(Camera camera) const override;
    int64_t FilePosition() const override { return filePosition; }
    PlayerTime Duration() const override { return IsOpen() ? duration : kUnknownDuration; }
    PlayerTime CurrentPosition() const override { return position_; }
    bool IsOpen() const override { return !stopped; }
    bool IsPaused() const override { return paused_; }
    QString videoFilterText(Camera camera) const override { return filterText_[index(camera)]; }
    void setVideoFilterText(Camera camera, const QString &text) override;
    bool flipVertical(Camera camera) const override { return flip_[index(camera)]; }
    void setFlipVertical(Camera camera, bool on) override;
    bool SendFilterCommand(Camera camera, const QString &target, const QString &command,
                           const QString &argument) override;
    bool Mute() const override { return mute_; }
    void SetMute(bool on) override;
    void SetAudioVolume(double left, double right) override;
    double AudioVolumeLeft() const override { return left_; }
    double AudioVolumeRight() const override { return right_; }
    bool AudioHook() const override { return hookOn_; }
    void SetAudioHook(bool on) override;
    void SetOnAudioHook(AudioHookFn hook) override { hook_ = std::move(hook); }

    // Answer of SendFilterCommand (a running chain with such a filter).
    bool filterCommandResult = true;

private:
    void raiseState(PlayerState state);
    static size_t index(Camera camera) { return camera == Camera::Rear ? 1 : 0; }

    std::array<std::shared_ptr<FrameSink>, 2> sinks_;
    bool fileOpenFired_ = false;
    bool paused_ = false;
    double speed_ = 1.0;
    PlayerTime position_ = kNoTime;
    QString preparedNext_;
    std::array<QString, 2> filterText_;
    std::array<bool, 2> flip_{false, false};
    bool mute_ = false;
    double left_ = 1.0;
    double right_ = 1.0;
    bool hookOn_ = false;
    AudioHookFn hook_;
    std::vector<bool> openStreams_;
};

} // namespace rovana
