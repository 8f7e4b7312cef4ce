#include "playback/NextClip.h"
#include "playback/ClipPlayback.h"

namespace rovana {

NextClip::~NextClip()
{
    next_.reset();
}

void NextClip::Prepare(ClipPlayback &current, std::unique_ptr<ClipPlayback> next, QString path,
                       uint64_t generation, std::function<void()> announce)
{
    Drop(&current);
    ClipPlayback *following = next.get();
    next_ = std::move(next);
    path_ = std::move(path);
    generation_ = generation;
    // Runs with the current clip's lock held; Drop and Take clear it under that lock, so the
    // prepared playback outlives every call.
    current.SetHandOff([following, announce = std::move(announce)] {
        switch (following->Status()) {
        case OpenStatus::Opening:
            return HandOff::NotYet;
        case OpenStatus::Failed:
            return HandOff::Declined;
        case OpenStatus::Open:
            break;
        }
        announce(); // posted before the next clip's own events
        following->Release();
        return HandOff::Done;
    });
}

void NextClip::Drop(ClipPlayback *current)
{
    if (current)
        current->SetHandOff(nullptr);
    next_.reset();
    path_.clear();
    generation_ = 0;
}

bool NextClip::Withdraw(ClipPlayback *current)
{
    // Once the hand-over is cleared under the current clip's lock it either has happened
    // (the prepared clip runs) or never will.
    if (current)
        current->SetHandOff(nullptr);
    if (next_ && !next_->Held())
        return false;
    Drop(nullptr);
    return true;
}

std::unique_ptr<ClipPlayback> NextClip::Take(ClipPlayback *current)
{
    if (current)
        current->SetHandOff(nullptr);
    path_.clear();
    generation_ = 0;
    return std::move(next_);
}

} // namespace rovana
