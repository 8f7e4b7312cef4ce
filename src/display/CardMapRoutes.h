#pragma once
#include "display/MapScripts.h"
#include "library/ClipRecord.h"
#include "library/ClipTrackCache.h"
#include "library/Trip.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rovana {

using TrackRef = std::shared_ptr<const ClipTrack>;

// One drive of the card as the card map draws it: its clips' tracks joined in order.
struct CardRoute
{
    QString label;  // the drive's start date and time, shown on hover
    QString colour; // "#rrggbb"
    std::vector<TrackRef> clips;
};

// A moment of a clip: where playing starts.
struct ClipMoment
{
    QString path;
    double seconds = 0;
    double metres = 0; // from the place asked about
};

// The colours the card map gives drives in turn; neighbours in time differ.
const QStringList &CardRouteColours();

// The routes of the card map: one per trip holding at least one clip with fixes, in trip
// order, each in the next colour; `tracks` by path (clips without a track are left out).
std::vector<CardRoute> BuildCardRoutes(const QVector<Trip> &trips,
                                       const std::vector<TrackRef> &tracks);

// The card's trips from its catalogue rows, a clip of unknown length counting as long as its
// fixes (one a second) so that clips recorded back to back join one drive.
QVector<Trip> CardTrips(const QVector<ClipRecord> &rows, const std::vector<TrackRef> &tracks);

// Where a click on a route plays from: the clip of the route passing nearest the point, at
// the second it passes it.
std::optional<ClipMoment> MomentOnRoute(const CardRoute &route, double latitude, double longitude);

// The clips passing within `radiusMetres` of a place, each at its nearest moment, in the
// order of `tracks`.
std::vector<ClipMoment> ClipsPassingNear(const std::vector<TrackRef> &tracks, double latitude,
                                         double longitude, double radiusMetres);

// How far a drive's line may stray from its fixes on the card map: about a metre, under a
// pixel up to zoom 17. A card's drives hold tens of thousands of fixes; the page would take
// most of a second to take them all in and shows nothing more for them.
inline constexpr double kCardRouteToleranceDegrees = 1e-5;

// The page call that draws the routes (ShowCardRoutes), each drive's points thinned to
// kCardRouteToleranceDegrees; `fit` zooms the map to them.
QString ShowCardRoutesScript(const std::vector<CardRoute> &routes, bool fit);

// Everything the card map shows of a card (read on a worker thread).
struct CardMapData
{
    QString cardRoot;
    std::vector<TrackRef> tracks; // every clip that can carry telemetry, catalogue order
    std::vector<CardRoute> routes;
    bool complete = true; // false: the clips read so far, the earliest recorded first
    int clipsRead = 0;
    int clipCount = 0;
};

// Reads the card's tracks `stepClips` clips at a time in recording order, so that the drives
// read so far can be shown while a slow card is still being read: after a step, when
// `everyMs` have passed since the start or the last hand-over, `soFar` receives the drives of
// the clips read until then (not complete). Returns the whole card.
CardMapData LoadCardMap(const QString &cardRoot, ClipTrackCache &cache,
                        const std::function<void(const CardMapData &)> &soFar = {},
                        int stepClips = 64, int everyMs = 250);

} // namespace rovana
