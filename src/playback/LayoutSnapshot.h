#pragma once
#include "playback/PictureLayout.h"

#include <QImage>
#include <QString>

namespace rovana {

class MediaPlayer;

// One picture of a clip at its own resolution, as the ffmpeg tool decodes it: the picture
// stream `streamIndex` at `positionUs` (the picture shown at that time), through the filter
// graph `filters` (empty: none). A null image when the tool fails; `error` then says why.
QImage ReadClipPicture(const QString &clipPath, int streamIndex, qint64 positionUs,
                       const QString &filters, QString *error = nullptr);

// The filter graph text of a camera's chain as the player runs it: its filter text, then an
// up/down flip when that is on.
QString StillFilters(const QString &filterText, bool flipVertical);

// The pictures arranged as the layout shows them, at the main picture's own resolution:
// front or rear alone is that picture; picture-in-picture is the main picture with the
// second scaled into the inset's place; side by side puts the second, scaled to the main
// picture's height, on its right. `layout` carries the layout, swap, inset corner and
// whether there is a rear picture; its sizes are not used. A missing second picture leaves
// the main picture alone.
QImage ComposeLayoutPicture(const LayoutRequest &layout, const QImage &front, const QImage &rear);

// The picture shown by the player right now, as the layout shows it, at the clip's own
// resolution and through each camera's active filters. A null image when nothing is shown
// or a picture cannot be read; `error` then says why.
QImage SnapshotOfLayout(const QString &clipPath, const MediaPlayer &player,
                        const LayoutRequest &layout, QString *error = nullptr);

} // namespace rovana
