/*
 * Builds a request to save the picture the player is showing right now. It returns nothing when
 * there is no clip, no current position or no front stream. Otherwise it fills in the clip, the
 * position and the target, and for each camera that has a place in the layout it adds which stream
 * to read and that camera's still filters. It also adds a function that puts the pictures together
 * using a copy of the layout.
 */
#include "app/ShownPictureSave.h"

#include "library/ClipKind.h"
#include "playback/LayoutSnapshot.h"
#include "playback/MediaPlayer.h"

namespace rovana {

std::optional<PictureSaveRequest> ShownPictureSave(const QString &clip, const MediaPlayer &player,
                                                   const LayoutRequest &layout,
                                                   const QString &target)
{
    const PlayerTime position = player.CurrentPosition();
    const std::optional<int> frontStream = FrontStreamIndex(clip);
    if (clip.isEmpty() || position == kNoTime || !frontStream)
        return std::nullopt;
    LayoutRequest r = layout;
    // A rear picture counts only when both the layout and the player have one.
    r.rearAvailable = layout.rearAvailable && player.HasRearPicture();
    // An empty area is given a 16 by 9 size so that the placement still has a size to divide.
    if (r.area.isEmpty())
        r.area = QSize(16, 9);
    const PicturePlacement shown = PlacePictures(r);
    // A camera that the placement leaves with an empty rectangle is not read.
    auto read = [&](Camera camera, int stream) -> std::optional<PictureRead> {
        if (shown.rectOf(camera).isEmpty())
            return std::nullopt;
        return PictureRead{
            stream, StillFilters(player.videoFilterText(camera), player.flipVertical(camera))};
    };
    PictureSaveRequest request;
    request.clip = clip;
    request.positionUs = position;
    request.front = read(Camera::Front, *frontStream);
    // Otherwise request.rear stays empty.
    if (r.rearAvailable)
        request.rear = read(Camera::Rear, rearStreamIndex);
    // The layout is captured by value, so a later change to the window's layout does not change
    // the saved picture.
    request.compose = [r](const QImage &front, const QImage &rear) {
        return ComposeLayoutPicture(r, front, rear);
    };
    request.target = target;
    return request;
}

} // namespace rovana
