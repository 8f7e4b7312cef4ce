#pragma once
#include "playback/PictureLayout.h"

#include <QImage>
#include <QString>

namespace rovana {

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

} // namespace rovana
