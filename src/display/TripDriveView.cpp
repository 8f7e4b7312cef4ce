/*
 * Reads the GPS tracks and G-sensor samples of every clip of a trip on a thread-pool worker. It
 * joins them into one trip route and a fixed number of graph samples, and hands both to the route
 * map and the sensor graph back on the application thread. A generation counter, raised by each
 * ShowTrip and Clear, lets a late result from an earlier trip be dropped. Clicks on the trip route
 * are turned into trip times and emitted as seek requests.
 */
#include "display/TripDriveView.h"

#include "display/RouteMap.h"
#include "display/SensorGraph.h"
#include "display/SensorGraphDrawing.h"
#include "library/ClipTrackCache.h"
#include "telemetry/TelemetryReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThreadPool>

namespace rovana {

namespace {
// A few samples for every pixel column of the graph; a trip of hours needs no more.
constexpr std::size_t kGraphSlots = 4000;
} // namespace

TripDriveView::TripDriveView(RouteMap *map, SensorGraph *graph, QObject *parent)
    : QObject(parent), map_(map), graph_(graph)
{
    connect(map_, &RouteMap::tripRouteClicked, this, [this](double latitude, double longitude) {
        // TripTimeNearest returns nothing for an empty route, so a click before the drive is read
        // seeks nowhere.
        if (const auto tripMs = TripTimeNearest(route_, {latitude, longitude}))
            emit seekRequested(*tripMs);
    });
}

TripDriveView::Read TripDriveView::ReadDrive(const Trip &trip)
{
    std::vector<std::vector<TrackPoint>> tracks;
    std::vector<std::vector<GSensorSample>> samples;
    for (const TripClip &clip : trip.clips) {
        const std::shared_ptr<const ClipTrack> track = ClipTrackCache::Shared().Track(clip.path);
        // A clip with no cached track or no readable telemetry still gets an empty entry, which
        // keeps both lists index-aligned with trip.clips as the join functions expect.
        tracks.push_back(track ? track->points : std::vector<TrackPoint>{});
        ClipTelemetry telemetry;
        if (ReadClipTelemetry(QFile::encodeName(clip.path).toStdString(), telemetry).ok())
            samples.push_back(std::move(telemetry.samples));
        else
            samples.emplace_back();
    }
    return {JoinTripRoute(trip, tracks), JoinTripSamples(trip, samples, kGraphSlots)};
}

void TripDriveView::ShowTrip(const Trip &trip)
{
    QStringList paths;
    for (const TripClip &clip : trip.clips)
        paths << clip.path;
    // Both the clip list and the start time must match, so a trip whose clip list has grown is
    // read again.
    if (active_ && paths == shownPaths_ && trip.startMs == shownStart_)
        return; // the next clip of the trip shown: the drive is on screen already
    Clear();
    active_ = true;
    shownPaths_ = paths;
    shownStart_ = trip.startMs;
    // Clear has already raised the counter once, so every read started earlier carries a smaller
    // number than this one.
    const quint64 generation = ++generation_;
    QPointer<TripDriveView> self(this);
    // The trip is captured by value, so the worker reads its own copy whatever becomes of the
    // caller's.
    QThreadPool::globalInstance()->start([self, generation, trip] {
        Read read = ReadDrive(trip);
        // Delivered on the view's thread; a view gone meanwhile gets nothing.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, read = std::move(read)]() mutable {
                if (self)
                    self->delivered(generation, std::move(read));
            },
            Qt::QueuedConnection);
    });
}

void TripDriveView::delivered(quint64 generation, Read read)
{
    if (generation != generation_ || !active_)
        return; // another trip or a lone clip was opened since
    route_ = std::move(read.route);
    samples_ = std::move(read.samples);
    std::vector<MapPoint> points;
    points.reserve(route_.size());
    for (const TripFix &f : route_)
        points.push_back(f.at);
    map_->ShowTripRoute(points);
    DrawGraph();
    emit shown();
}

void TripDriveView::Clear()
{
    ++generation_;
    // The map's trip route is cleared only while one is shown, so opening lone clip after lone
    // clip leaves the map alone.
    if (active_)
        map_->ClearTripRoute();
    active_ = false;
    shownPaths_.clear();
    route_.clear();
    samples_.clear();
}

void TripDriveView::DrawGraph()
{
    // Until the trip's samples arrive, the graph keeps whatever was drawn for the clip.
    if (samples_.empty())
        return;
    graph_->DrawSensorBackground();
    graph_->DrawSensorTraces(samples_);
}

void TripDriveView::Follow(qint64 tripMs)
{
    // DrivenCount gives the number of fixes at or before tripMs: with fixes at 0, 1000 and 2000
    // ms, tripMs 1500 marks 2 as driven.
    if (active_ && !route_.empty())
        map_->SetTripDriven(DrivenCount(route_, tripMs));
}

} // namespace rovana
