#pragma once
#include <QIcon>

namespace rovana {

// The transport strip's glyphs, drawn light so that they read on its black background
// (the style's own media icons are dark grey there).
enum class TransportGlyph { PreviousFile, Play, Pause, Stop, NextFile };

QIcon TransportIcon(TransportGlyph glyph);

} // namespace rovana
