#pragma once
#include "playback/MediaPlayer.h" // Camera

#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace rovana {

// How the two camera pictures share the picture area.
enum class ViewLayout {
    Front, // the front picture alone
    Rear,  // the rear picture alone
    Pip,   // one picture filling the area, the other as a small inset in a corner
    Side,  // both side by side, each in one half
};

enum class InsetCorner { TopLeft, TopRight, BottomLeft, BottomRight };

// The settings-file text of a layout ("front", "rear", "pip", "side") and back; unknown text
// gives nothing.
QString ViewLayoutKey(ViewLayout layout);
std::optional<ViewLayout> ViewLayoutFromKey(const QString &key);
// The layout after `layout` in the V key's cycle: front, rear, pip, side, front...
ViewLayout NextViewLayout(ViewLayout layout);

// The corner of the area nearest to a point (the inset's drop target).
InsetCorner NearestCorner(QSize area, QPoint point);

struct LayoutRequest
{
    QSize area;         // the picture area, in widget pixels
    QSize frontPicture; // the front picture's size (its aspect); empty when not known
    QSize rearPicture;  // likewise for the rear picture
    ViewLayout layout = ViewLayout::Front;
    bool rearAvailable = true; // false for a clip without a rear stream
    bool swapped = false;      // pip and side: the rear picture takes the main place
    InsetCorner corner = InsetCorner::BottomRight;
};

// Where the pictures go. The main picture is the one the picture controls act on and, in
// picture-in-picture, the large one; the second is the inset or the right-hand picture.
// A rectangle is empty when that picture is not shown.
struct PicturePlacement
{
    Camera main = Camera::Front;
    QRect mainRect;
    QRect secondRect;
    bool secondIsInset = false;

    QRect rectOf(Camera camera) const { return camera == main ? mainRect : secondRect; }
};

// The inset's width as a share of the area's width.
inline constexpr double kInsetWidthShare = 0.25;
// Gap between the inset and the area's edges, in pixels.
inline constexpr int kInsetMargin = 8;

// The rectangles of both pictures for a request; each keeps its picture's aspect (a picture
// of unknown size fills its cell). Without a rear stream only the front is shown, whatever
// the layout.
PicturePlacement PlacePictures(const LayoutRequest &request);

// `picture` scaled to fit `cell` keeping its aspect, centred; the cell itself when the
// picture's size is not known.
QRect FitPicture(QSize picture, const QRect &cell);

} // namespace rovana
