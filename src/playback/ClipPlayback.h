#pragma once
#include "playback/AudioRenderer.h"
#include "playback/FfmpegApi.h"
#include "playback/MediaPlayer.h"
#include "playback/PictureWorker.h"
#include "playback/PlayerClock.h"
#include "playback/PlayerSettings.h"
#include "playback/VideoFilterChain.h"
#include <QSize>
#include <SDL2/SDL.h>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rovana {

class FrameSink;

// What a session reports; called on the session's threads (the player moves them to its own).
struct SessionEvents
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

// The playback of one opened file: a reader thread demuxing into bounded packet queues, a
// video thread (decode, filter, convert, present on time) and the SDL audio callback
// (decode, tempo, hook, gains). All follow one external clock running at the playing speed.
// Destroying the session ends and joins its threads.
class ClipPlayback
{
public:
    ClipPlayback(std::string path, std::shared_ptr<PlayerSettings> settings,
                    std::array<std::shared_ptr<FrameSink>, 2> sinks, SessionEvents events,
                    bool paused, bool freeRun);
    ~ClipPlayback();

    void Start();
    // Asks the threads to end; Join waits for them.
    void RequestAbort();
    void Join();

    void SetPaused(bool paused);
    void Seek(PlayerTime position, bool step = false);
    void Step(int direction);
    void SelectVideoStream(int index);
    void SetSpeed(double speed);
    // A picture setting or the panel size changed: a paused player shows it again.
    void Refresh();
    bool SendFilterCommand(Camera camera, const std::string &target, const std::string &cmd,
                           const std::string &arg);
    // The pictures go to these sinks (by Camera) from the next one on.
    void SetSinks(std::array<std::shared_ptr<FrameSink>, 2> sinks);

    int64_t FilePosition() const { return filePos_.load(); }
    PlayerTime ShownPosition() const { return shown_.load(); }
    uint64_t PicturesShown() const { return picturesShown_.load(); }

private:
    struct Item
    {
        ff::PacketPtr pkt; // null marks the end of the stream
        int serial;
    };

    void readerMain();
    void videoMain();
    static void audioCallback(void *opaque, Uint8 *stream, int len);
    void fillAudio(int16_t *out, int samples);
    bool produceAudio();
    ff::FramePtr nextAudioFrame(int serial);

    bool openInput();
    void openAudioDevice();
    void applyDiscard();
    void doSeek(PlayerTime target);
    bool waitEnd(std::unique_lock<std::mutex> &lock);
    void report(PlayerTime position, bool force);
    PlayerTime toPlayer(int64_t pts, AVRational tb) const;
    bool presentFrame(const AVFrame *frame, PlayerTime pts, int decSerial);
    // Filters, converts and presents the picture on the picture worker; `wait` returns only
    // once it is in the panel. Pictures of an older serial than the current one are dropped.
    void showPicture(const AVFrame *frame, PlayerTime pts, int serial, bool wait);
    bool wantsRefresh() const; // m_ held

    // Fixed at construction.
    const std::string path_;
    const std::shared_ptr<PlayerSettings> settings_;
    const SessionEvents events_;
    const bool freeRun_;

    // Reader-owned after open; read-only for the others once the threads start.
    AVFormatContext *fmt_ = nullptr;
    int64_t startTime_ = 0;
    PlayerTime duration_ = kUnknownDuration;
    int audioStream_ = -1;
    PlayerTime frameDuration_ = 40'000;

    mutable std::mutex m_;
    std::shared_ptr<FrameSink> slot_; // the front sink
    std::condition_variable cvReader_;
    std::condition_variable cvVideo_;
    std::atomic<bool> abort_{false};
    bool paused_;
    int serial_ = 0;
    bool seekPending_ = false;
    PlayerTime seekTarget_ = kNoTime; // frames before it are decoded but not shown
    bool stepAfterSeek_ = false;
    int stepRequest_ = 0;
    int videoStream_ = -1;
    int wantVideoStream_ = -1;
    std::deque<Item> videoQ_, audioQ_;
    size_t queuedBytes_ = 0;
    bool videoDone_ = true; // the video thread has shown all of the current serial
    bool audioDone_ = true;
    PlayerClock clock_;
    bool clockStarted_ = false;
    bool refresh_ = false;
    PlayerTime lastShownEnd_ = 0;
    PlayerTime lastReported_ = kNoTime;

    std::atomic<int64_t> filePos_{0};
    std::atomic<PlayerTime> shown_{kNoTime};
    std::atomic<uint64_t> picturesShown_{0};
    std::atomic<double> speed_{1.0};

    // Video thread.
    std::mutex filterMutex_;
    VideoFilterChain chain_;
    AVRational videoTimeBase_{1, AV_TIME_BASE};
    ff::FramePtr lastPresented_;
    uint64_t sizeSerialShown_ = 0;
    PictureWorker *pictures_ = nullptr; // lives as long as the video thread

    // Audio callback.
    SDL_AudioDeviceID audioDev_ = 0;
    AudioRenderer audio_;
    int audioSerial_ = -1;
    ff::FramePtr audioPending_;
    std::vector<int16_t> pcm_;
    size_t pcmPos_ = 0;

    std::thread reader_;
    std::thread video_;
    bool started_ = false;
};

} // namespace rovana
