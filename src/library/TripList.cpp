/*
 * Drives the trips tree view. Regroup rebuilds the model from catalogue rows and restores the
 * expanded trips and the focused clip by path. It then starts a job on a one-thread pool for the
 * trips whose distance is not yet cached. Each result comes back to the object's thread through a
 * queued call, which fills the cache and the model cell. An epoch counter lets a newer grouping or
 * the destructor stop an older job between trips, and a pending count drives DistancesDone and
 * WaitForDistances.
 */
#include "library/TripList.h"

#include "library/TripFiles.h"
#include "library/TripGrouping.h"
#include "library/TripTreeModel.h"

#include <QEventLoop>
#include <QHeaderView>
#include <QSet>
#include <QTreeView>

namespace rovana {
namespace {

// Each clip path followed by a newline, so a trip that gains or loses a clip gets a new key and is
// measured again.
QString tripKey(const Trip &trip)
{
    QString key;
    for (const TripClip &c : trip.clips)
        key += c.path + QLatin1Char('\n');
    return key;
}

// One width per model column, indexed up to TripTreeModel::ColumnCount.
constexpr int kColumnWidths[] = {185, 60, 60, 70, 40};

} // namespace

TripList::TripList(QTreeView *view, QObject *parent)
    : QObject(parent), view_(view), model_(new TripTreeModel(this))
{
    // With a single thread, the jobs of successive groupings run one after another rather than
    // side by side.
    worker_.setMaxThreadCount(1);
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    for (int c = 0; c < TripTreeModel::ColumnCount; ++c)
        view_->setColumnWidth(c, kColumnWidths[c]);
    view_->header()->setStretchLastSection(false);
    QPalette palette = view_->palette();
    palette.setColor(QPalette::Text, Qt::white);
    view_->setPalette(palette);
    // A trip row's double click expands it (the view's own); a clip row's plays the clip.
    connect(view_, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        // Only clip rows have a valid parent; a trip row is left to the view's own expand.
        if (index.parent().isValid())
            emit ClipActivated();
    });
}

TripList::~TripList()
{
    // The running job now sees an epoch other than its own and stops before its next trip;
    // waitForDone then blocks until it has returned.
    ++epoch_; // the job under way stops after its current trip
    worker_.waitForDone();
}

void TripList::Regroup(const QVector<ClipRecord> &records)
{
    // SetTrips resets the model and invalidates every index, so focus and expansion are remembered
    // by path. A trip is recognised by its first clip's path.
    const QString focused = ClipPath(FocusedClip());
    QSet<QString> expanded;
    for (int t = 0; t < model_->rowCount(); ++t) {
        if (view_->isExpanded(model_->index(t, 0)))
            expanded << model_->Trips()[t].clips.first().path;
    }

    QVector<Trip> trips = GroupClipRecords(records);
    for (Trip &trip : trips) {
        // A cached empty result is copied too, and leaves distanceKm empty.
        const auto known = distances_.constFind(tripKey(trip));
        if (known != distances_.cend())
            trip.distanceKm = *known;
    }
    model_->SetTrips(std::move(trips));
    clipOfPath_.clear();
    // Maps each path to its clip number, in the same order as the model's flat numbering.
    for (int i = 0; i < model_->ClipCount(); ++i)
        clipOfPath_.insert(model_->Clip(i).path, i);

    for (int t = 0; t < model_->rowCount(); ++t) {
        if (expanded.contains(model_->Trips()[t].clips.first().path))
            view_->expand(model_->index(t, 0));
    }
    if (!focused.isEmpty())
        FocusClip(ClipOfPath(focused));
    measureDistances();
}

void TripList::measureDistances()
{
    // One job per grouping; a newer grouping makes the older job stop at its next trip.
    const quint64 epoch = ++epoch_;
    QVector<Trip> toMeasure;
    for (const Trip &trip : model_->Trips()) {
        if (!distances_.contains(tripKey(trip)))
            toMeasure << trip;
    }
    if (toMeasure.isEmpty())
        return;
    // Counts started jobs. Each job posts exactly one decrement at its end, even when stopped
    // early, so DistancesDone comes after the last started job.
    ++pending_;
    worker_.start([this, toMeasure, epoch] {
        for (const Trip &trip : toMeasure) {
            if (epoch != epoch_)
                break;
            const std::optional<double> km = ReadTripDistanceKm(trip);
            // Queued to this object's thread, so distances_ and the model are touched only there.
            // Key and first path are captured instead of indexes because a regroup may happen
            // before the call runs; SetDistance then finds the trip by path, or does nothing.
            QMetaObject::invokeMethod(
                this,
                [this, key = tripKey(trip), km, first = trip.clips.first().path] {
                    // Empty results are cached as well, so a trip without fixes is not read again.
                    distances_.insert(key, km);
                    if (km)
                        model_->SetDistance(first, *km);
                },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (--pending_ == 0)
                    emit DistancesDone();
            },
            Qt::QueuedConnection);
    });
}

void TripList::WaitForDistances()
{
    // pending_ is read and changed only on this object's thread, by measureDistances and the
    // queued calls.
    if (pending_ <= 0)
        return;
    QEventLoop loop;
    connect(this, &TripList::DistancesDone, &loop, &QEventLoop::quit);
    // The nested loop delivers the queued results, including the last decrement, whose
    // DistancesDone ends it.
    loop.exec();
}

int TripList::ClipCount() const
{
    return model_->ClipCount();
}

int TripList::FocusedClip() const
{
    return model_->ClipOf(view_->currentIndex());
}

void TripList::FocusClip(int clip)
{
    const QModelIndex index = model_->ClipIndex(clip);
    if (!index.isValid())
        return;
    view_->expand(index.parent());
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
}

QString TripList::ClipPath(int clip) const
{
    // Checked here because the model's Clip does not check its argument.
    if (clip < 0 || clip >= model_->ClipCount())
        return {};
    return model_->Clip(clip).path;
}

std::optional<TripPlace> TripList::PlaceOf(int clip) const
{
    if (clip < 0 || clip >= model_->ClipCount())
        return std::nullopt;
    const int trip = model_->TripOf(clip);
    const TripClip &first = model_->Trips()[trip].clips.first();
    // Index within the trip is the global clip number less that of the trip's first clip: a trip
    // starting at clip 7 puts clip 9 at index 2.
    return TripPlace{model_->Trips()[trip], clip - ClipOfPath(first.path)};
}

int TripList::ClipOfPath(const QString &path) const
{
    return clipOfPath_.value(path, -1);
}

} // namespace rovana
