#pragma once
#include "playback/MediaPlayer.h"
#include "playback/NextClip.h"
#include "playback/PlayerClock.h"
#include <array>
#include <memory>
#include <vector>

namespace rovana {

class ClipPlayback;
struct PlaybackEvents;
struct PlayerSettings;

// The media player over the FFmpeg libraries with SDL2 sound. Each Open starts a
// ClipPlayback with its own threads; Stop ends it. Playback events are moved to this
// object's thread and dropped when they belong to a session that has since ended.
class FfmpegPlayer : public MediaPlayer
{
    Q_OBJECT
public:
    explicit FfmpegPlayer(QObject *parent = nullptr);
    ~FfmpegPlayer() override;

    bool Open(const QString &fileName, std::shared_ptr<FrameSink> front,
              std::shared_ptr<FrameSink> rear) override;
    bool PrepareNext(const QString &fileName) override;
    void DropNext() override;
    QString PreparedNext() const override { return next_.Path(); }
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
    double PlaybackSpeed() const override;
    void SetMasterClock(int kind) override;
    void RepositionVideo() override;
    int StreamCount() const override;
    bool IsVideoStream(int streamIndex) const override;
    bool HasRearPicture() const override { return !frameSizes_[1].isEmpty(); }
    QSize FrameSize(Camera camera) const override
    {
        return frameSizes_[static_cast<size_t>(camera)];
    }
    int64_t FilePosition() const override;
    PlayerTime Duration() const override { return duration_; }
    PlayerTime CurrentPosition() const override;
    bool IsOpen() const override { return session_ != nullptr; }
    bool IsPaused() const override { return paused_; }
    QString videoFilterText(Camera camera) const override;
    void setVideoFilterText(Camera camera, const QString &text) override;
    bool flipVertical(Camera camera) const override;
    void setFlipVertical(Camera camera, bool on) override;
    bool SendFilterCommand(Camera camera, const QString &target, const QString &command,
                           const QString &argument) override;
    bool Mute() const override;
    void SetMute(bool on) override;
    void SetAudioVolume(double left, double right) override;
    double AudioVolumeLeft() const override;
    double AudioVolumeRight() const override;
    bool AudioHook() const override;
    void SetAudioHook(bool on) override;
    void SetOnAudioHook(AudioHookFn hook) override;

    // Measuring aid: pictures are decoded, filtered and converted as fast as possible,
    // without waiting for the clock or skipping late ones, and sound is not played.
    void SetFreeRun(bool on) { freeRun_ = on; }
    // Pictures converted by the current playback (both cameras).
    uint64_t PicturesShown() const;
    // The clock's clip time (kNoTime when nothing plays or before the clock starts).
    PlayerTime ClockPosition() const;
    // The real time the clock of later opens follows (tests move it by hand); empty: the
    // steady clock.
    void SetTimeSource(PlayerClock::TimeSource source) { timeSource_ = std::move(source); }

private:
    void endSession(bool wait);
    void reapRetired();
    template <typename F> void post(uint64_t generation, F &&fn);
    PlaybackEvents eventsFor(uint64_t generation);
    std::unique_ptr<ClipPlayback> makePlayback(const QString &fileName, uint64_t generation);
    // The current clip handed over to the prepared one (`from`: the generation it ended).
    void moveOnToNext(uint64_t from);

    std::shared_ptr<PlayerSettings> settings_;
    std::unique_ptr<ClipPlayback> session_;
    std::vector<std::unique_ptr<ClipPlayback>> retired_;
    NextClip next_;
    std::array<std::shared_ptr<FrameSink>, 2> sinks_; // by Camera
    std::array<QSize, 2> frameSizes_;
    uint64_t generation_ = 0; // of the current session's events
    uint64_t lastGeneration_ = 0;
    bool paused_ = false;
    bool freeRun_ = false;
    PlayerClock::TimeSource timeSource_;
    int masterClock_ = mcExternal;
    PlayerTime duration_ = kUnknownDuration;
    std::vector<bool> streams_;
};

} // namespace rovana
