#pragma once
#include "library/ClipRecord.h"
#include "library/Trip.h"

#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <optional>

class QTreeView;

namespace rovana {

class TripTreeModel;

// The "Trips" list of the library: the catalogue's rows grouped into trips in a tree view,
// a trip row expanding to its clips. Distances are read from the clips' GPS fixes on a
// worker thread and fill their cells as they come. Clips are numbered through all trips in
// order, which is the order the player follows.
class TripList : public QObject
{
    Q_OBJECT
public:
    TripList(QTreeView *view, QObject *parent = nullptr);
    ~TripList() override; // waits for a distance being read

    // Groups the rows anew; the trips expanded and the clip focused stay so where they are
    // still listed.
    void Regroup(const QVector<ClipRecord> &records);

    int ClipCount() const;
    int FocusedClip() const; // -1 when nothing is focused; a trip row counts as its first clip
    void FocusClip(int clip);
    QString ClipPath(int clip) const;
    int ClipOfPath(const QString &path) const; // -1 when not listed
    std::optional<TripPlace> PlaceOf(int clip) const;
    TripTreeModel *Model() const { return model_; }
    QTreeView *View() const { return view_; }

    // Runs the event loop until every distance asked for has been handed back.
    void WaitForDistances();

signals:
    // A clip row was double-clicked: it is focused and should play.
    void ClipActivated();
    // The last distance asked for has been handed back.
    void DistancesDone();

private:
    void measureDistances();

    QTreeView *view_;
    TripTreeModel *model_;
    QHash<QString, int> clipOfPath_;
    QThreadPool worker_; // one thread: clips are read in turn
    std::atomic<quint64> epoch_{0};
    int pending_ = 0;
    // Distances by the clips of a trip (their paths joined): a regroup that keeps a trip
    // reads nothing again. Empty: no clip holds a usable fix.
    QHash<QString, std::optional<double>> distances_;
};

} // namespace rovana
