#pragma once
#include <QString>
#include <optional>

namespace rovana {

// The progress text of a still-picture export: "Now extracting images from file..." and,
// once known, the percent done.
QString StillPicturesProgressText(std::optional<int> percent);

} // namespace rovana
