#pragma once
// The longest time the user-interface thread was busy: a 1 ms timer that ticks whenever the
// thread is free, and the longest gap between two ticks.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace rovana::bench {

class Heartbeat
{
public:
    Heartbeat()
    {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void Start()
    {
        last_ = longest_ = 0;
        clock_.start();
        timer_.start();
    }
    // The longest gap since Start, in milliseconds; the heartbeat stops.
    double Stop()
    {
        tick();
        timer_.stop();
        return longest_ / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0;
};

} // namespace rovana::bench
