#pragma once
#include "export/PictureSaveJob.h"
#include "playback/PictureLayout.h"

#include <optional>

namespace rovana {

class MediaPlayer;

// What saving the picture the player shows now takes: the cameras the layout shows, each
// through its chain's filters, at the clip's own resolution, put together as the layout
// shows them. Empty when no picture is shown.
std::optional<PictureSaveRequest> ShownPictureSave(const QString &clip, const MediaPlayer &player,
                                                   const LayoutRequest &layout,
                                                   const QString &target);

} // namespace rovana
