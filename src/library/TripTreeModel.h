#pragma once
#include "library/Trip.h"

#include <QAbstractItemModel>

namespace rovana {

// The library's "Trips" list: one row per trip (start, end, length, clips, distance once
// known), each with its clips as child rows (file name, end, length, folder).
class TripTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column { colStart, colEnd, colLength, colClips, colDistance, ColumnCount };

    using QAbstractItemModel::QAbstractItemModel;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces every trip (one model reset).
    void SetTrips(QVector<Trip> trips);
    const QVector<Trip> &Trips() const { return trips_; }
    // Sets a trip's distance, found by the path of its first clip (the trips may have been
    // regrouped since the distance was asked for).
    void SetDistance(const QString &firstClipPath, double km);

    // Clips numbered through all trips in order.
    int ClipCount() const { return int(flat_.size()); }
    QModelIndex ClipIndex(int clip) const;
    // The clip of a row: a clip row's own, a trip row's first; -1 for none.
    int ClipOf(const QModelIndex &index) const;
    const TripClip &Clip(int clip) const;
    // The trip row of the clip numbered `clip`.
    int TripOf(int clip) const { return flat_[clip].first; }

private:
    QVector<Trip> trips_;
    QVector<QPair<int, int>> flat_; // (trip, clip in trip) in order
    QVector<int> firstClip_;        // number of each trip's first clip
};

} // namespace rovana
