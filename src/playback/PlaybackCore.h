#pragma once
#include "playback/FfmpegApi.h"
#include "playback/MediaPlayer.h"
#include "playback/PairedHandOver.h"
#include "playback/PlayerClock.h"
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace rovana {

// Where the playback of an opened clip stands.
enum class PlaybackPhase {
    Starting, // after the open or a seek: the clock waits for the front picture at the target
    Playing,  // the clock runs (or stands while paused); every chain follows it
    Ended,    // the end of the clip has been reported; only a seek starts it again
};

// A packet read for one chain, tagged with the seek generation it was read in; a null packet
// marks the end of the stream.
struct PacketItem
{
    ff::PacketPtr pkt;
    int serial = 0;
};

// What every chain of one opened clip shares: one lock, one clock, the seek generation and
// the pause and step requests. The fields after `m` are guarded by it.
struct PlaybackCore
{
    PlaybackCore(PlayerClock::TimeSource now, bool paused, bool freeRun)
        : freeRun(freeRun), clock(std::move(now)), paused(paused)
    {
        clock.SetPaused(paused);
    }

    bool ClockStarted() const { return phase != PlaybackPhase::Starting; }

    // Pictures are decoded, filtered and converted as fast as possible, never waiting for
    // the clock (a measuring aid).
    const bool freeRun;
    std::atomic<bool> abort{false};
    // Called on the front chain's thread for each of its pictures the clock reached (shown or
    // dropped as late): its clip time, whether it must be reported at once (the first after
    // a seek, a step) and whether it is a step. Set before the chains start.
    std::function<void(PlayerTime pts, bool force, bool step)> onShown;
    std::atomic<double> speed{1.0};

    mutable std::mutex m;
    std::condition_variable cvReader; // the reader waits for room, a seek or the end
    std::condition_variable cvChains; // the chains wait for packets, the clock or a request
    PlayerClock clock;
    PlaybackPhase phase = PlaybackPhase::Starting;
    int serial = 0; // bumped by every seek; older packets and pictures are dropped
    bool paused;
    // A clip opened ahead of its turn: the front picture that would start the clock waits
    // until the clip is released (ClipPlayback::Release), so nothing shows before then.
    bool held = false;
    // Pictures ending before it are decoded, not shown, until a chain has shown one.
    PlayerTime seekTarget = kNoTime;
    bool stepAfterSeek = false; // the picture at the seek target is a step back
    bool stepRequest = false;   // a step forward asked of the front chain
    // Clip time at which the front picture last shown ends (kNoTime: none since the seek, or
    // the front gave up): the rear shows nothing past it, so when decoding falls behind the
    // two pictures shown still stay within a frame of each other.
    PlayerTime frontShownEnd = kNoTime;
    PlayerTime frontShownPts = kNoTime; // where that picture starts
    // The front picture about to be shown once the rear has one to pair with it (kNoTime:
    // none), and the rear picture decoded and waiting to be shown (its start and end).
    PlayerTime frontWants = kNoTime;
    PlayerTime rearReadyPts = kNoTime;
    PlayerTime rearReadyEnd = kNoTime;
    // A skip asked of every chain at once, so both land on the same key frame: decoding goes
    // on from the first key frame at or after `keySkipFrom`; each request bumps the count.
    PlayerTime keySkipFrom = kNoTime;
    int keySkipCount = 0;
    // Fast scanning fell behind the clock: only key frames not yet passed by the clock are
    // decoded, until the speed drops below kKeyFramesOnlySpeed or a seek.
    bool keyFramesOnly = false;
    PairedHandOver handOver;
};

} // namespace rovana
