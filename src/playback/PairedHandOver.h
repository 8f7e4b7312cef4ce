#pragma once
#include "playback/MediaPlayer.h"
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace rovana {

// Hands the front and rear pictures to their panels together, so a pair shown never differs
// by more than a frame even when one camera's decoding falls behind: the front picture waits
// a short while for the rear picture it pairs with, a rear picture converted before its front
// picture waits for it, and a rear picture older than the front on screen is dropped. The
// caller holds the playback's lock for every call.
class PairedHandOver
{
public:
    using Deliver = std::function<void()>;

    // Whether the front shows pictures the rear can wait for (a front sink, not ended).
    void SetFrontShowing(bool showing);
    // Whether the rear shows pictures the front waits for (a rear sink, not ended).
    void SetRearShowing(bool showing, std::condition_variable &cv);
    bool RearShowing() const { return rearShowing_; }
    // The front picture goes to its panel with the rear picture it pairs with, waiting for it
    // (the lock released) at most `maxWait` or until `stale` says the picture is no longer
    // wanted (then it is not shown).
    void Front(std::unique_lock<std::mutex> &lock, std::condition_variable &cv,
               const std::function<bool()> &stale, std::chrono::microseconds maxWait,
               PlayerTime pts, PlayerTime duration, const Deliver &deliver);
    // The rear picture goes to its panel now, later with its front picture, or not at all.
    void Rear(std::condition_variable &cv, PlayerTime pts, PlayerTime duration, Deliver deliver);
    // A seek: nothing waits and nothing is on screen for this position yet.
    void Reset();

private:
    bool frontShowing_ = false;
    bool rearShowing_ = false;
    PlayerTime frontPts_ = kNoTime; // the front picture on screen
    PlayerTime frontDuration_ = 0;
    PlayerTime rearPts_ = kNoTime; // the rear picture waiting
    PlayerTime rearDuration_ = 0;
    Deliver rear_;
};

} // namespace rovana
