#pragma once
#include "playback/AudioRenderer.h"
#include "playback/FfmpegApi.h"
#include "playback/MediaPlayer.h"
#include "playback/PictureChain.h"
#include "playback/PlaybackCore.h"
#include "playback/PlayerSettings.h"
#include <QSize>
#include <SDL2/SDL.h>
#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rovana {

class FrameSink;

// What a clip playback reports; called on its threads (the player moves them to its own).
struct PlaybackEvents
{
    struct FileInfo
    {
        PlayerTime duration = kUnknownDuration;
        std::vector<bool> videoStreams;  // one per stream
        std::array<QSize, 2> frameSizes; // by Camera, empty when none
    };
    std::function<void(const FileInfo &)> fileOpened;
    std::function<void(PlayerTime)> position;
    std::function<void(PlayerState)> state;
    std::function<void(const std::string &)> openFailed;
};

// What a clip that is to follow this one answers when this one's pictures have ended
// (ClipPlayback::SetHandOff).
enum class HandOff {
    Done,     // it plays on from now: this playback ends without reporting an end
    NotYet,   // it is still opening: asked again shortly
    Declined, // it cannot play: this clip ends as on its own
};
using HandOffFn = std::function<HandOff()>;

// How far the opening of a clip has come.
enum class OpenStatus { Opening, Open, Failed };

// The playback of one opened clip: one packet reader (this object's reader thread) feeding a
// picture chain per camera (PictureChain) and the sound chain (decode, tempo, hook, gains in
// the SDL audio callback), all following the one clock of the shared PlaybackCore.
// Destroying it ends and joins its threads.
//
// The reader runs one list of steps per turn (readerMain): carry out a pending seek, report
// the position of a clip without pictures, wait for the end once everything is read, else
// read one packet into the queue of the chain it belongs to.
class ClipPlayback
{
public:
    ClipPlayback(std::string path, std::shared_ptr<PlayerSettings> settings,
                 std::array<std::shared_ptr<FrameSink>, 2> sinks, PlaybackEvents events,
                 bool paused, bool freeRun, PlayerClock::TimeSource timeSource = {});
    ~ClipPlayback();

    // Before Start: the clip is opened ahead of its turn, its first pictures decoded and
    // held, its clock standing until Release.
    void HoldFirstPicture();
    void Start();
    // Lets a held clip play: its first picture shows now and its clock starts there.
    void Release();
    // While set, the end of this clip's pictures is not reported: once the clock has reached
    // the end of the last front picture, `fn` is asked (on the reader thread, this playback's
    // lock held) whether the following clip takes over. Null clears it.
    void SetHandOff(HandOffFn fn);
    OpenStatus Status() const { return status_.load(); }
    // Still held at its first picture (HoldFirstPicture without Release).
    bool Held() const;
    // The file's streams, once Status is Open.
    PlaybackEvents::FileInfo Info() const;
    // Asks the threads to end; Join waits for them.
    void RequestAbort();
    void Join();

    void SetPaused(bool paused);
    void Seek(PlayerTime position, bool step = false);
    void Step(int direction);
    void SelectVideoStream(int index);
    void SetSpeed(double speed);
    // A picture setting or a sink's size changed: a paused player shows it again.
    void Refresh();
    bool SendFilterCommand(Camera camera, const std::string &target, const std::string &cmd,
                           const std::string &arg);
    // The pictures go to these sinks (by Camera) from now on; a rear chain that starts or
    // stops reading picks up at the current position.
    void SetSinks(std::array<std::shared_ptr<FrameSink>, 2> sinks);

    int64_t FilePosition() const;
    PlayerTime ShownPosition() const { return shown_.load(); }
    uint64_t PicturesShown() const;
    // The clock's clip time (kNoTime before it starts).
    PlayerTime ClockPosition() const;

private:
    void readerMain();
    static void audioCallback(void *opaque, Uint8 *stream, int len);
    void fillAudio(int16_t *out, int samples);
    bool produceAudio();
    ff::FramePtr nextAudioFrame(int serial);

    bool openInput();
    void openAudioDevice();
    bool openChains(PlaybackEvents::FileInfo &info);
    void applyDiscard();                            // core.m held
    void restartAt(PlayerTime position, bool step); // core.m held
    void doSeek(PlayerTime target);
    bool allDrained() const;                      // core.m held
    size_t queuedBytes() const;                   // core.m held
    bool wantsPackets() const;                    // core.m held
    PictureChain *chainOf(int streamIndex) const; // core.m held
    std::shared_ptr<PictureChain> chain(Camera camera) const;
    void switchFrontStream(std::unique_lock<std::mutex> &lock);
    bool waitEnd(std::unique_lock<std::mutex> &lock);
    bool picturesDrained() const; // core.m held
    // Waits for the end of the last front picture and asks the following clip to take over;
    // true when it did.
    bool handOver(std::unique_lock<std::mutex> &lock);
    void report(PlayerTime position, bool force);
    PlayerTime toPlayer(int64_t pts, AVRational tb) const;
    void onPictureShown(PlayerTime pts, bool force, bool step);

    // Fixed at construction.
    const std::string path_;
    const std::shared_ptr<PlayerSettings> settings_;
    const PlaybackEvents events_;
    PlaybackCore core_;

    // Reader-owned after open; read-only for the others once the threads start.
    AVFormatContext *fmt_ = nullptr;
    int64_t startTime_ = 0;
    PlayerTime duration_ = kUnknownDuration;
    int audioStream_ = -1;
    // By Camera; the chains exist from the open on, for the streams the clip has.
    // Replaced only by the reader (a new front stream), with core_.m held; others copy the
    // pointer under core_.m before calling into a chain.
    std::array<std::shared_ptr<PictureChain>, 2> chains_;

    // Guarded by core_.m.
    std::array<std::shared_ptr<FrameSink>, 2> sinks_;
    bool seekPending_ = false;
    PlayerTime seekTo_ = kNoTime;
    int wantFrontStream_ = -1;
    std::deque<PacketItem> audioQ_;
    size_t audioBytes_ = 0;
    bool audioDrained_ = true;
    PlayerTime lastReported_ = kNoTime;
    HandOffFn handOff_;
    PlaybackEvents::FileInfo info_;
    std::atomic<OpenStatus> status_{OpenStatus::Opening};

    std::atomic<int64_t> filePos_{0};
    std::atomic<PlayerTime> shown_{kNoTime};

    // Audio callback.
    SDL_AudioDeviceID audioDev_ = 0;
    AudioRenderer audio_;
    int audioSerial_ = -1;
    ff::FramePtr audioPending_;
    std::vector<int16_t> pcm_;
    size_t pcmPos_ = 0;

    std::thread reader_;
};

} // namespace rovana
