#pragma once
#include "library/ProbeCache.h"

#include <QObject>
#include <QSet>
#include <QThreadPool>

namespace rovana {

// Runs resolution probes on worker threads and reports each result on the thread that owns
// this object (the user-interface thread), so a scan of a large card never waits for them.
// Results also go to the shared ProbeCache. A key already being probed is not queued twice.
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
    void Probed(const rovana::ProbeKey &key, const QString &info);
    // The last outstanding probe has been reported.
    void Idle();

private:
    void deliver(const rovana::ProbeKey &key, const QString &info);

    QThreadPool pool_;
    QSet<ProbeKey> inFlight_;
};

} // namespace rovana
