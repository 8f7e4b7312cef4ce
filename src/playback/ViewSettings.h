#pragma once
#include "playback/PictureLayout.h"

#include <QString>

namespace rovana {

// The picture area's settings kept in the viewer's settings file: [VIEW] LAYOUT (front,
// rear, pip or side) and [VIEW] REARMIRROR (1 shows the rear picture mirrored).
struct ViewSettings
{
    ViewLayout layout = ViewLayout::Front;
    bool rearMirror = false;
};

// Missing or unknown values read as the defaults (front, not mirrored). Written only into a
// settings file that exists (WriteViewerOnlyString).
ViewSettings ReadViewSettings(const QString &iniPath);
void WriteViewLayout(const QString &iniPath, ViewLayout layout);
void WriteRearMirror(const QString &iniPath, bool on);

} // namespace rovana
