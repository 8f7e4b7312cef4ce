#pragma once
// The whole drive of a trip on the route map and the G-sensor graph while one of its clips
// plays: the tracks and samples of all its clips are read on a worker thread and shown once
// read; the part driven follows the trip time.
#include "display/TripRoute.h"
#include "library/Trip.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

namespace rovana {

class RouteMap;
class SensorGraph;

class TripDriveView : public QObject
{
    Q_OBJECT
public:
    TripDriveView(RouteMap *map, SensorGraph *graph, QObject *parent = nullptr);

    // A clip of `trip` was opened: reads the trip's drive unless it is the one shown.
    void ShowTrip(const Trip &trip);
    // A clip was opened on its own: the map and graph are the clip's again.
    void Clear();
    bool Active() const { return active_; }
    // The joined samples are read and drawn; the graph is the trip's.
    bool GraphShown() const { return !samples_.empty(); }
    // Draws the trip's samples over the graph's background (after a clip's own were drawn).
    void DrawGraph();
    // The trip time being played: the driven part of the route follows.
    void Follow(qint64 tripMs);

    const std::vector<TripFix> &route() const { return route_; }

signals:
    // The route was clicked: play the trip from there.
    void seekRequested(qint64 tripMs);
    // The trip's drive has been read and shown.
    void shown();

private:
    struct Read
    {
        std::vector<TripFix> route;
        std::vector<GSensorSample> samples;
    };
    static Read ReadDrive(const Trip &trip);
    void delivered(quint64 generation, Read read);

    RouteMap *map_;
    SensorGraph *graph_;
    bool active_ = false;
    QStringList shownPaths_;
    qint64 shownStart_ = 0;
    quint64 generation_ = 0;
    std::vector<TripFix> route_;
    std::vector<GSensorSample> samples_;
};

} // namespace rovana
