#pragma once
#include "cli/JoinedClips.h"

namespace rovana::cli {

// GeoJSON: a FeatureCollection with one feature per drive, a LineString of its positions
// (a Point for a single one, no geometry without any), its clips and, in "coordTimes", the
// UTC time of every position (null where the fix has none).
class GeoJsonTrackWriter final : public TrackWriter
{
public:
    bool Write(JoinedClips &clips, QIODevice &out) override;
};

} // namespace rovana::cli
