#pragma once
#include <QMetaType>
#include <QObject>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace rovana {

class FrameSink;

// Player time: microseconds from the clip start.
using PlayerTime = int64_t;
// A duration that is not known.
inline constexpr PlayerTime kUnknownDuration = -1;
// No time known at all (e.g. the position before the first picture).
inline constexpr PlayerTime kNoTime = std::numeric_limits<int64_t>::min();

enum PlayerState { psPlay, psPause, psResume, psStep, psStop, psEnd };

// The two cameras of a clip. Which stream of a file is which camera is decided by the clip's
// kind (see ClipKind); the player keeps one picture chain per camera that has a sink.
enum class Camera { Front = 0, Rear = 1 };

// Clock kinds of SetMasterClock; the player always follows the external clock, the others
// are accepted and kept.
enum MasterClockKind { mcAudio = 0, mcVideo = 1, mcExternal = 2 };

// Called on the audio thread with every decoded buffer before it is played: the buffer's
// clip time `pts` (kNoTime when unknown) and its interleaved signed 16-bit samples,
// `frames` frames of `channels` samples each. The callee may change
// the samples; the changed buffer is what plays. It must not touch widgets.
using AudioHookFn = std::function<void(PlayerTime pts, int16_t *samples, int frames, int channels)>;

// The media player the viewer drives. Operations are called on the user-interface thread;
// every signal is delivered on the thread the player object lives in (queued), never on a
// decoding thread.
//
// Pictures go to frame sinks, not widgets: a VideoPanel owns one (VideoPanel::Sink()), and a
// test or a bench can use a bare FrameSink. There is one sink per camera; both cameras follow
// the one clock of the player, so the front and rear pictures shown are always in step.
class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    explicit MediaPlayer(QObject *parent = nullptr);
    ~MediaPlayer() override;

    // Starts opening the file and returns at once; the player's own threads read it. On
    // success OnFileOpen follows, then playback starts (psPlay). `front` receives the front
    // camera's pictures and `rear` the rear camera's; either may be null (no picture output
    // for that camera: its stream is then not read at all). Returns false when the file
    // cannot be opened at all (missing or unreadable); both sinks are then forgotten.
    // An open ends the playback of the previous file first.
    virtual bool Open(const QString &fileName, std::shared_ptr<FrameSink> front,
                      std::shared_ptr<FrameSink> rear) = 0;
    // While a file plays: opens `fileName` ahead as the clip to play after it (its streams
    // read, its first pictures decoded and held). When the open clip's last picture has been
    // shown for its interval, playback goes on in that clip with no new open: OnNextClip,
    // then OnFileOpen as for an open, then its positions; the sinks, speed, pause and sound
    // settings carry on. It replaces an earlier prepared clip. An Open, a Stop or DropNext
    // forget it (DropNext not once it has taken over); when it cannot be read the open clip
    // ends as it would without it. False when nothing is open, the file is missing or the
    // prepared clip is taking over right now.
    virtual bool PrepareNext(const QString &fileName) = 0;
    virtual void DropNext() = 0;
    // The prepared clip's file (empty when none).
    virtual QString PreparedNext() const = 0;
    // Changes the sinks while a file is open (or for the next Open): a null sink hides that
    // camera, a new one shows it from the current position on, and giving the sinks the other
    // way round swaps which panel shows which camera. Filters stay with their camera.
    virtual void SetSinks(std::shared_ptr<FrameSink> front, std::shared_ptr<FrameSink> rear) = 0;
    // The sink of a camera given to the last Open / SetSinks (null when none); kept after Stop.
    virtual std::shared_ptr<FrameSink> Sink(Camera camera) const = 0;
    // Pauses when playing (psPause); nothing when no file is open or already paused.
    virtual void Pause() = 0;
    // Resumes when paused (psResume); nothing otherwise.
    virtual void Resume() = 0;
    virtual void TogglePause() = 0;
    // Ends the playback of the open file (psStop). With wait the call returns only after the
    // player's threads have finished. The display window is kept.
    virtual void Stop(bool wait) = 0;
    // Moves playback to the position; the picture shown is the one at that position, not the
    // previous key frame. Nothing when no file is open.
    virtual void Seek(PlayerTime position) = 0;
    // While paused: shows the next picture (direction > 0) or the previous one (< 0), and
    // reports psStep and the new position. Nothing otherwise.
    virtual void StepFrame(int direction) = 0;
    // The front picture becomes that video stream of the file (the rear camera keeps its
    // stream); streams shown by no camera are not decoded.
    virtual void SelectVideoStream(int streamIndex) = 0;
    // Playback runs at that factor of real time (sound keeps its pitch); kept for later opens.
    virtual void SetPlaybackSpeed(double factor) = 0;
    virtual double PlaybackSpeed() const = 0;
    // MasterClockKind; kept for later opens.
    virtual void SetMasterClock(int kind) = 0;
    // Re-places the picture over its display window after the window moved or changed size.
    virtual void RepositionVideo() = 0;

    // Number of streams of the open file (0 before OnFileOpen).
    virtual int StreamCount() const = 0;
    virtual bool IsVideoStream(int streamIndex) const = 0;
    // After OnFileOpen: whether the clip holds a rear camera picture (an AVI with a second
    // picture stream; never an MP4). False before OnFileOpen and after Stop.
    virtual bool HasRearPicture() const = 0;
    // After OnFileOpen: the coded size of a camera's picture, empty when it has none.
    virtual QSize FrameSize(Camera camera) const = 0;
    // Byte offset in the file of the picture (else sound) frame last shown, or the reader's
    // position when that is not known.
    virtual int64_t FilePosition() const = 0;
    // Duration of the open file, kUnknownDuration when not known.
    virtual PlayerTime Duration() const = 0;
    // The position last shown, kNoTime when none.
    virtual PlayerTime CurrentPosition() const = 0;
    // True between a successful Open and Stop / the next Open (also at the end of the clip).
    virtual bool IsOpen() const = 0;
    virtual bool IsPaused() const = 0;

    // A camera's picture filter chain as FFmpeg filter-graph text (mirror, zoom crop,
    // colour); empty means none. Each camera has its own. A change takes effect from the next
    // picture on (a paused player shows it at once), and survives later opens.
    virtual QString videoFilterText(Camera camera) const = 0;
    virtual void setVideoFilterText(Camera camera, const QString &text) = 0;
    // Shows that camera's picture upside down while true; independent of videoFilterText.
    virtual bool flipVertical(Camera camera) const = 0;
    virtual void setFlipVertical(Camera camera, bool on) = 0;
    // Sends a command to the filters of the camera's running chain whose type name is
    // `target` (e.g. "hue", "s", "0.5"). Acts on the running chain only; false when no filter
    // took it.
    virtual bool SendFilterCommand(Camera camera, const QString &target, const QString &command,
                                   const QString &argument) = 0;

    // Sound settings; all take effect on the next buffer and are kept across opens.
    virtual bool Mute() const = 0;
    virtual void SetMute(bool on) = 0;
    // Gains of the left and right side: 1.0 plays the samples unchanged, 0 is silent.
    virtual void SetAudioVolume(double left, double right) = 0;
    virtual double AudioVolumeLeft() const = 0;
    virtual double AudioVolumeRight() const = 0;
    // While true the player calls the hook for every decoded buffer (before volume and mute).
    virtual bool AudioHook() const = 0;
    virtual void SetAudioHook(bool on) = 0;
    virtual void SetOnAudioHook(AudioHookFn hook) = 0;

signals:
    // The file's streams are known; duration in µs or kUnknownDuration. Frame size of the
    // front picture (0 when there is none); HasRearPicture and FrameSize tell the rest.
    void OnFileOpen(qint64 duration, int frameWidth, int frameHeight);
    // The playing position moved by more than 30,000 µs since the last report; at the end of
    // the clip exactly the duration is reported (then psEnd).
    void OnPosition(qint64 position);
    void OnState(rovana::PlayerState state);
    // Playback went on into the clip prepared with PrepareNext; OnFileOpen follows.
    void OnNextClip(const QString &fileName);
    // The file could not be read as media; playback ends without OnFileOpen.
    void OnOpenFailed(const QString &reason);
};

} // namespace rovana

Q_DECLARE_METATYPE(rovana::PlayerState)
Q_DECLARE_METATYPE(rovana::Camera)
