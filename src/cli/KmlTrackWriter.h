#pragma once
#include "cli/JoinedClips.h"

namespace rovana::cli {

// KML 2.2: a document with one placemark per drive holding a gx:Track, its times (UTC) first
// and its positions after, as the schema orders them. Fixes without a time are left out.
class KmlTrackWriter final : public TrackWriter
{
public:
    bool Write(JoinedClips &clips, QIODevice &out) override;
};

} // namespace rovana::cli
