/*
 * Presents trips as a two-level Qt item model, with trips as top rows and their clips as children.
 * An index carries its level in internalId: 0 for a trip row, and the trip's row plus one for a
 * clip row, so parent() rebuilds the trip index without a pointer. SetTrips also builds flat_, the
 * clip numbering through all trips in order, and firstClip_, each trip's first number in it.
 * ClipIndex, ClipOf and Clip use these two to translate between that numbering and tree indexes.
 */
#include "library/TripTreeModel.h"

#include "library/TripTimeline.h"

#include <QDateTime>

namespace rovana {
namespace {

// internalId of a trip row; a clip row carries its trip's row + 1.
constexpr quintptr kTripRow = 0;

const char *const kCaptions[TripTreeModel::ColumnCount] = {"Start / File", "End", "Length",
                                                           "Clips / Folder", "km"};

QString dateTimeText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString timeText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss"));
}

QString folderText(ClipCategory category)
{
    // The folder name without its last character, the trailing separator.
    return CategoryFolder(category).chopped(1);
}

} // namespace

QModelIndex TripTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    if (!parent.isValid())
        return row < trips_.size() ? createIndex(row, column, kTripRow) : QModelIndex();
    // Children exist only under trip rows, so clip rows never have children of their own.
    if (parent.internalId() != kTripRow || parent.row() >= trips_.size() ||
        row >= trips_[parent.row()].clips.size())
        return {};
    // The trip row plus one, so 0 stays free to mark trip rows.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex TripTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kTripRow)
        return {};
    // A clip index carrying 3 has the trip of row 2 as its parent.
    return createIndex(int(child.internalId() - 1), 0, kTripRow);
}

int TripTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(trips_.size());
    // Only column 0 of a trip row has children, which is where tree views ask for them.
    if (parent.internalId() == kTripRow && parent.column() == 0 && parent.row() < trips_.size())
        return int(trips_[parent.row()].clips.size());
    return 0;
}

int TripTreeModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant TripTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Alignment is answered for every column, before the display-role check turns other roles
    // away.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(index.column() == colStart
                                       ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                       : Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole)
        return {};
    if (index.internalId() == kTripRow) {
        const Trip &t = trips_[index.row()];
        switch (index.column()) {
        case colStart:
            return dateTimeText(t.startMs);
        case colEnd:
            return timeText(t.endMs);
        case colLength:
            return TripClockText(t.lengthMs());
        case colClips:
            return QString::number(t.clips.size());
        case colDistance:
            // Blank until the distance has been measured, and for a trip with no usable fix.
            return t.distanceKm ? QString::number(*t.distanceKm, 'f', 1) : QString();
        }
        return {};
    }
    // Not bounds-checked; clip indexes come from index(), which checks them.
    const TripClip &c = trips_[int(index.internalId() - 1)].clips[index.row()];
    switch (index.column()) {
    case colStart:
        // The part after the last "/", the file name.
        return c.path.section(QLatin1Char('/'), -1);
    case colEnd:
        return timeText(c.endMs());
    case colLength:
        return c.lengthMs < 0 ? QString() : TripClockText(c.lengthMs);
    case colClips:
        return folderText(c.category);
    }
    return {};
}

QVariant TripTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount ||
        role != Qt::DisplayRole)
        return {};
    // Captions are translated in this class's translation context.
    return tr(kCaptions[section]);
}

Qt::ItemFlags TripTreeModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TripTreeModel::SetTrips(QVector<Trip> trips)
{
    // A reset, because the whole tree changes and views must drop every index they hold.
    beginResetModel();
    trips_ = std::move(trips);
    flat_.clear();
    firstClip_.clear();
    for (int t = 0; t < trips_.size(); ++t) {
        // Trips of 3 and 2 clips give firstClip_ {0, 3} and flat_ {(0,0), (0,1), (0,2), (1,0),
        // (1,1)}.
        firstClip_ << int(flat_.size());
        for (int c = 0; c < trips_[t].clips.size(); ++c)
            flat_.append({t, c});
    }
    endResetModel();
}

void TripTreeModel::SetDistance(const QString &firstClipPath, double km)
{
    for (int t = 0; t < trips_.size(); ++t) {
        // Found by first clip path because row numbers may have changed since the distance was
        // asked for. Only the first match is updated; no match changes nothing.
        if (!trips_[t].clips.isEmpty() && trips_[t].clips.first().path == firstClipPath) {
            trips_[t].distanceKm = km;
            // Only the distance cell of the trip row is redrawn.
            emit dataChanged(index(t, colDistance), index(t, colDistance));
            return;
        }
    }
}

QModelIndex TripTreeModel::ClipIndex(int clip) const
{
    if (clip < 0 || clip >= flat_.size())
        return {};
    const auto [trip, inTrip] = flat_[clip];
    return index(inTrip, 0, index(trip, 0));
}

int TripTreeModel::ClipOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    if (index.internalId() == kTripRow)
        return index.row() < firstClip_.size() ? firstClip_[index.row()] : -1;
    const int trip = int(index.internalId() - 1);
    // A clip row's number is its trip's first number plus its row.
    return trip < firstClip_.size() ? firstClip_[trip] + index.row() : -1;
}

const TripClip &TripTreeModel::Clip(int clip) const
{
    // No bounds check; TripList checks the range before calling.
    const auto [trip, inTrip] = flat_[clip];
    return trips_[trip].clips[inTrip];
}

} // namespace rovana
