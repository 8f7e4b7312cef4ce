#pragma once
// Locating the recorder's GPS and G-sensor chunks in a clip.
#include <cstdint>
#include <stop_token>

namespace rovana {

class ClipReader;

struct TelemetryChunkOffsets
{
    int64_t gps = -1;  // offset of the "gps0" chunk, -1 when there is none
    int64_t gsen = -1; // offset of the "gsen" chunk, -1 when there is none
    // Where each chunk's records must end at the latest: the end of the anchor chunk that
    // holds it when the file's structure placed it, -1 when only the file's end bounds them.
    int64_t gpsEnd = -1;
    int64_t gsenEnd = -1;
};

// Finds, in one pass over the open file `fd`, the chunks the anchored searches give:
// gps = FindTagOffset("gps0", from FindTagOffset("gpsa", 0)), where a missing anchor means a
// search from 0, and the same for "gsea" and "gsen". Only the pairs asked for are searched;
// the others are left as they are. Stops reading as soon as the result is settled. Returns
// false when reading fails (errno tells why) or `stop` is requested (errno is ECANCELED).
bool FindTelemetryChunks(int fd, TelemetryChunkOffsets &out, bool gps = true, bool gsen = true,
                         std::stop_token stop = {});

// Finds the chunks by the file's RIFF structure first. An anchor the structure does not give
// (chunks not well formed, no such chunk) is searched for byte by byte as FindTelemetryChunks
// does, so the result is the anchored search's wherever the structure does not settle it.
// Returns false when reading fails (errno tells why) or `stop` is requested (errno is
// ECANCELED).
bool LocateTelemetryChunks(int fd, int64_t fileSize, TelemetryChunkOffsets &out,
                           std::stop_token stop = {});
// The same, the structure read through `reader` (which keeps what it read).
bool LocateTelemetryChunks(ClipReader &reader, TelemetryChunkOffsets &out,
                           std::stop_token stop = {});

} // namespace rovana
