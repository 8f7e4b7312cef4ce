#pragma once
#include "playback/FfmpegApi.h"
#include "playback/PictureTiming.h"
#include "playback/PictureWorker.h"
#include "playback/PlaybackCore.h"
#include "playback/PlayerSettings.h"
#include "playback/VideoFilterChain.h"
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace rovana {

class FrameSink;

// One camera's picture path of an opened clip: its packet queue (filled by the reader), the
// decoder, the filter chain, the conversion and the frame sink, run by a thread of its own
// that shows each picture when the shared clock reaches it.
//
// The front chain leads: after an open or a seek its first picture starts the clock, and a
// step moves the clock to its next picture. The rear chain follows the clock, so the two
// pictures shown are never more than one frame interval apart.
class PictureChain
{
public:
    PictureChain(PlaybackCore &core, const PlayerSettings &settings, Camera camera,
                 AVStream *stream, PlayerTime startTime, std::shared_ptr<FrameSink> sink);
    ~PictureChain(); // ends and joins the thread
    PictureChain(const PictureChain &) = delete;
    PictureChain &operator=(const PictureChain &) = delete;

    void Start();
    // Asks the thread to end (the playback goes on without this chain); Join waits for it.
    void RequestStop();
    void Join();

    Camera camera() const { return camera_; }
    bool Leads() const { return camera_ == Camera::Front; }
    int StreamIndex() const { return stream_->index; }
    PlayerTime FrameDuration() const { return frameDuration_; }

    // --- with core.m held ---
    // Whether its packets are read: the front chain always (it drives the clock), the rear
    // one while it has a sink.
    bool Reads() const { return Leads() || sink_ != nullptr; }
    void SetSink(std::shared_ptr<FrameSink> sink);
    bool WantsPackets() const;
    // Bytes queued now (for the reader's limit over all queues).
    size_t QueuedBytes() const { return queuedBytes_; }
    void Push(PacketItem item);
    // Forgets the queued packets; a seek follows.
    void Clear();
    // All pictures of the current serial have been shown (or the chain reads nothing).
    bool Drained() const { return !Reads() || drained_; }
    void RestartDrain() { drained_ = !Reads(); }
    // Clip time at which the last shown picture ends.
    PlayerTime LastShownEnd() const { return lastShownEnd_; }
    // A changed picture setting or sink size is shown on the paused picture.
    void Refresh() { refresh_ = true; }

    // --- any thread ---
    bool SendFilterCommand(const std::string &target, const std::string &cmd,
                           const std::string &arg);
    PlayerTime ShownPosition() const { return shown_.load(); }
    uint64_t PicturesShown() const { return picturesShown_.load(); }
    int64_t FilePosition() const { return filePos_.load(); }
    // True once the decoder has been given up on (a long run of undecodable packets).
    bool GaveUp() const { return gaveUp_.load(); }

private:
    void main();
    bool stopping() const { return core_.abort || stop_; }
    // Decides what to do with a decoded picture and does it; false when it is stale.
    bool present(const AVFrame *frame, PlayerTime pts, int serial);
    // Waits (core.m held) until the clock reaches `pts`, a step is asked, or a refresh.
    // Returns false when the picture became stale meanwhile.
    bool waitForClock(std::unique_lock<std::mutex> &lock, PlayerTime pts, int serial, bool &step);
    // Waits (core.m held) while the clip is held; false when the picture became stale.
    bool waitForRelease(std::unique_lock<std::mutex> &lock, int serial);
    // What to do with a picture the clock has reached (core.m held); asks for the skips to a
    // key frame it calls for.
    PictureFate fateOf(PlayerTime pts);
    // The front, about to show a picture while the clock runs: waits (core.m held) a short
    // while for the rear to have the picture that pairs with it, so the two show together.
    // Returns how long the hand-over may wait for the rear picture: a while when the rear has
    // one that pairs with it, else not at all.
    int64_t awaitRear(std::unique_lock<std::mutex> &lock, PlayerTime pts, int serial);
    // Longest real time the front waits for the rear (core.m held): shorter when scanning
    // key frames only, where the next pair is due sooner.
    int64_t pairWaitUs() const;
    // Filters, converts and presents the picture on the picture worker; `wait` returns only
    // once it is in the sink. Pictures of an older serial than the current one are dropped.
    // A `paired` picture reaches its panel together with the other camera's (PairedHandOver);
    // a picture shown again (a refresh) goes at once.
    void show(const AVFrame *frame, PlayerTime pts, int serial, bool wait, bool paired = true,
              int64_t pairWaitUs = kPairWaitUs);
    // Clip time of a packet (its dts when it has no pts), kNoTime when unknown.
    PlayerTime packetTime(const AVPacket &pkt) const;
    bool wantsRefresh() const; // core.m held
    // The clip time up to which this chain may show pictures: the clock's, and for the rear
    // no further than the front picture shown (core.m held).
    PlayerTime showLimit() const;
    void showAgainIfAsked(std::unique_lock<std::mutex> &lock);
    void markDrained(int serial);
    void keep(const AVFrame *frame, PlayerTime pts);
    // Stops decoding for good; a front chain that has not started the clock starts it, so
    // the sound plays on.
    void giveUp(ff::CodecPtr &dec);

    PlaybackCore &core_;
    const PlayerSettings &settings_;
    const Camera camera_;
    AVStream *const stream_;
    const PlayerTime startTime_;
    PlayerTime frameDuration_ = 40'000;

    // Guarded by core.m.
    std::shared_ptr<FrameSink> sink_;
    std::deque<PacketItem> queue_;
    size_t queuedBytes_ = 0;
    bool drained_ = true;
    bool refresh_ = false;
    PlayerTime lastShownEnd_ = 0;

    std::atomic<PlayerTime> shown_{kNoTime};
    std::atomic<uint64_t> picturesShown_{0};
    std::atomic<int64_t> filePos_{-1};
    std::atomic<bool> gaveUp_{false};
    std::atomic<bool> stop_{false};

    // Chain thread.
    std::mutex filterMutex_;
    VideoFilterChain filters_;
    ff::FramePtr lastShown_;
    // The last picture decoded before a seek target: shown when the stream ends before the
    // target is reached (a seek into the clip's last moment).
    ff::FramePtr beforeTarget_;
    PlayerTime beforeTargetPts_ = kNoTime;
    // The last picture dropped as late: shown when the stream ends right after it, so the
    // clip ends on its last picture.
    ff::FramePtr dropped_;
    PlayerTime droppedPts_ = kNoTime;
    bool shownSinceSeek_ = false;
    uint64_t sizeSerialShown_ = 0;
    PictureWorker *worker_ = nullptr; // lives as long as the chain thread
    int64_t shownAtUs_ = 0;           // the clock's real time when the last picture was shown
    // Packets are dropped up to the first key frame at or after skipFrom_ (kNoTime: any).
    bool skipping_ = false;
    PlayerTime skipFrom_ = kNoTime;
    int keySkipCount_ = 0; // the joint skip requests taken up
    // A key frame sent alone is drained out of the decoder at once (key frames only).
    bool keyDraining_ = false;
    PlayerTime keyPacketTime_ = kNoTime; // the time of the key frame being drained
    // The last key frame skipped: decoded when the stream ends before the one asked for, so
    // the clip still ends on a picture near its end.
    ff::PacketPtr skippedKey_;
    // Behind the clock: pictures no other picture refers to are not decoded at all.
    bool behind_ = false;

    std::thread thread_;
};

} // namespace rovana
