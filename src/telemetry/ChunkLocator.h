#pragma once
// Locating the recorder's GPS and G-sensor chunks in one pass over a clip.
#include <cstdint>

namespace rovana {

struct TelemetryChunkOffsets
{
    int64_t gps = -1;  // offset of the "gps0" chunk, -1 when there is none
    int64_t gsen = -1; // offset of the "gsen" chunk, -1 when there is none
};

// Finds, in one pass over the open file `fd`, the chunks the anchored searches give:
// gps = FindTagOffset("gps0", from FindTagOffset("gpsa", 0)), where a missing anchor means a
// search from 0, and the same for "gsea" and "gsen". Stops reading as soon as the result is
// settled. Returns false when reading fails (errno tells why).
bool FindTelemetryChunks(int fd, TelemetryChunkOffsets &out);

} // namespace rovana
