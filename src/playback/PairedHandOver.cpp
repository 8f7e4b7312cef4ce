#include "playback/PairedHandOver.h"

namespace rovana {

void PairedHandOver::SetFrontShowing(bool showing)
{
    frontShowing_ = showing;
    if (!showing && rear_) {
        // No front picture follows: the rear one goes out on its own.
        Deliver d = std::move(rear_);
        rear_ = nullptr;
        d();
    }
}

void PairedHandOver::SetRearShowing(bool showing, std::condition_variable &cv)
{
    if (showing == rearShowing_)
        return;
    rearShowing_ = showing;
    if (!showing)
        cv.notify_all(); // a waiting front picture goes alone
}

void PairedHandOver::Front(std::unique_lock<std::mutex> &lock, std::condition_variable &cv,
                           const std::function<bool()> &stale, std::chrono::microseconds maxWait,
                           PlayerTime pts, PlayerTime duration, const Deliver &deliver)
{
    // The rear picture waiting reaches this front picture (pairs with it, or lies beyond).
    auto rearThere = [&] { return rear_ && rearPts_ + rearDuration_ > pts; };
    if (rearShowing_ && !rearThere())
        cv.wait_for(lock, maxWait, [&] { return stale() || !rearShowing_ || rearThere(); });
    if (stale())
        return;
    deliver();
    frontPts_ = pts;
    frontDuration_ = duration;
    if (rear_ && rearPts_ < pts + duration) {
        // The rear picture of this front one, or an older one that no longer makes a pair.
        Deliver d = std::move(rear_);
        rear_ = nullptr;
        if (rearPts_ + rearDuration_ > pts)
            d();
    }
}

void PairedHandOver::Rear(std::condition_variable &cv, PlayerTime pts, PlayerTime duration,
                          Deliver deliver)
{
    if (!frontShowing_) {
        deliver();
        return;
    }
    if (frontPts_ != kNoTime && pts + duration <= frontPts_)
        return; // older than the front on screen
    if (frontPts_ != kNoTime && pts < frontPts_ + frontDuration_) {
        deliver(); // pairs with the front on screen
        return;
    }
    rearPts_ = pts;
    rearDuration_ = duration;
    rear_ = std::move(deliver);
    cv.notify_all();
}

void PairedHandOver::Reset()
{
    frontPts_ = kNoTime;
    frontDuration_ = 0;
    rearPts_ = kNoTime;
    rearDuration_ = 0;
    rear_ = nullptr;
}

} // namespace rovana
