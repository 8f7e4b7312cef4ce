#pragma once
#include "cli/JoinedClips.h"

namespace rovana::cli {

// GPX 1.1: one track, one segment per drive; each point with its UTC time and, in Garmin's
// TrackPointExtension (v2), the speed in m/s and the course from the point before.
class GpxTrackWriter final : public TrackWriter
{
public:
    bool Write(JoinedClips &clips, QIODevice &out) override;
};

} // namespace rovana::cli
