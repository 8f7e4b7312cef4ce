#pragma once
#include "library/ProbeCache.h"

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QVector>
#include <deque>

namespace rovana {

// Runs resolution probes on worker threads and reports the results on the thread that owns
// this object (the user-interface thread), so a scan of a large card never waits for them.
// Results also go to the shared ProbeCache. A key already being probed is not queued twice.
// Keys wait in one queue that a few workers drain, and the answers that come in while the
// owning thread is busy are reported together, so thousands of probes cost the owning
// thread a handful of events.
class AsyncProber : public QObject
{
    Q_OBJECT
public:
    explicit AsyncProber(QObject *parent = nullptr);
    ~AsyncProber() override;

    void Request(const ProbeKey &key);
    bool Busy() const { return !inFlight_.isEmpty(); }
    // Blocks until every queued probe has finished and its result has been reported.
    void WaitForDone();

signals:
    // Answers in the order they came in.
    void Probed(const QVector<rovana::ProbeResult> &results);
    // The last outstanding probe has been reported.
    void Idle();

private:
    void work();
    void deliver();

    QThreadPool pool_;
    QSet<ProbeKey> inFlight_; // owning thread only
    QMutex mutex_;            // guards the members below
    std::deque<ProbeKey> queue_;
    QVector<ProbeResult> answers_;
    int workers_ = 0;
    bool deliveryPosted_ = false;
    bool stopping_ = false;
};

} // namespace rovana
