#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace rovana {

// The external clock playback follows: a position in µs that advances at `speed` times real
// time while running. Not thread-safe; its owner locks.
class PlayerClock
{
public:
    // Real time in µs; tests inject one they move by hand.
    using TimeSource = std::function<int64_t()>;

    static int64_t SteadyMicros()
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }

    explicit PlayerClock(TimeSource now = &SteadyMicros)
        : now_(now ? std::move(now) : TimeSource(&SteadyMicros))
    {
    }

    // The real time it follows, in µs (the injected source in tests).
    int64_t RealNow() const { return now_(); }
    int64_t Now() const
    {
        if (paused_)
            return base_;
        return base_ + static_cast<int64_t>(static_cast<double>(now_() - since_) * speed_);
    }
    void Set(int64_t position)
    {
        base_ = position;
        since_ = now_();
    }
    void SetSpeed(double speed)
    {
        Set(Now());
        speed_ = speed > 0 ? speed : 1.0;
    }
    double Speed() const { return speed_; }
    void SetPaused(bool paused)
    {
        if (paused == paused_)
            return;
        Set(Now());
        paused_ = paused;
        since_ = now_();
    }
    bool Paused() const { return paused_; }
    // Real-time µs until the clock reaches `position` (0 when it has; large when paused).
    int64_t WaitFor(int64_t position) const
    {
        const int64_t ahead = position - Now();
        if (ahead <= 0)
            return 0;
        if (paused_)
            return INT64_MAX / 4;
        return static_cast<int64_t>(static_cast<double>(ahead) / speed_);
    }

private:
    TimeSource now_;
    int64_t base_ = 0;
    int64_t since_ = 0;
    double speed_ = 1.0;
    bool paused_ = false;
};

} // namespace rovana
