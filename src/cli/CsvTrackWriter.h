#pragma once
#include "cli/JoinedClips.h"

namespace rovana::cli {

// CSV of several clips: header "clip,index,latitude,longitude,speed_kmh,fix_time" and one
// row per fix, the clip's full path first (quoted where it needs to be) and the fix's index
// within its clip. Every fix is written, as in the CSV of one clip.
class CsvTrackWriter final : public TrackWriter
{
public:
    bool Write(JoinedClips &clips, QIODevice &out) override;
};

} // namespace rovana::cli
