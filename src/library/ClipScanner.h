#pragma once
#include "library/ClipRecord.h"
#include "library/ClipRowCache.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QVector>
#include <functional>

namespace rovana {

// What a listing of category folders hands back: the rows of the folders found, in folder
// order, with the "Info." values already known.
struct ClipScan
{
    QVector<ClipRecord> rows;
    bool found = false;  // at least one of the folders exists
    bool failed = false; // an error stopped the listing; rows holds what came before it
};

// Lists category folders on a worker thread, so a large card never blocks the thread that
// owns this object (the user-interface thread), and hands each finished listing back to
// that thread in one piece. Listings run one after another and come back in the order they
// were started. The rows of earlier listings are remembered (ClipRowCache), so a rescan of
// an unchanged card only reads the folders and stats the files.
class ClipScanner : public QObject
{
    Q_OBJECT
public:
    explicit ClipScanner(QObject *parent = nullptr);
    ~ClipScanner() override; // waits for a listing under way

    using Done = std::function<void(ClipScan &scan)>;
    // Lists `folders` (texts ending in "/"); `done` (which must not throw) runs on this
    // object's thread with the result, unless Cancel() is called before it comes back.
    void Start(const QStringList &folders, Done done);
    // The listings started so far hand nothing back.
    void Cancel() { ++epoch_; }
    // A listing is under way or its result has not been handed back yet.
    bool Busy() const { return pending_ > 0; }
    // Runs the event loop until no listing is under way.
    void WaitForDone();

signals:
    // The last listing under way has been handed back (or dropped).
    void Idle();

private:
    QThreadPool worker_; // one thread: listings run in turn
    ClipRowCache cache_; // used by that thread only
    int pending_ = 0;
    quint64 epoch_ = 0;
};

} // namespace rovana
