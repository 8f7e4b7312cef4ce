#pragma once
#include "cli/JoinedClips.h"

namespace rovana::cli {

// The JSON of one clip, for several: "fixes" of every clip in order, then "samples" of every
// clip in order (two readings, so nothing is held).
class JsonTrackWriter final : public TrackWriter
{
public:
    bool Write(JoinedClips &clips, QIODevice &out) override;
};

} // namespace rovana::cli
