#pragma once
// Finding the recorder's telemetry chunks by the clip's RIFF structure: a handful of chunk-header
// reads instead of a search through the whole file.
#include <cstdint>

namespace rovana {

class ClipReader;

// One telemetry chunk found by the structure.
struct StructuredChunk
{
    int64_t anchor = -1; // offset of the anchor chunk ("gpsa"/"gsea"), -1 when not found
    int64_t chunk = -1;  // offset of the data chunk inside it ("gps0"/"gsen"), -1 when not there
    int64_t end = -1;    // end of the anchor chunk: the data chunk's records stop there
};

struct StructuredTelemetry
{
    StructuredChunk gps, gsen;
};

// Walks the chunk headers of the open file `fd` of `fileSize` bytes: the chunks at file level,
// and inside "RIFF" and "LIST" chunks except the picture list "movi", which is stepped over
// whole. Returns false when the structure is not sound (an id that is not four printable
// characters, a chunk reaching past the chunk or file that holds it, a cut header, or a read
// error); what was found up to then stays in `out`. Stops as soon as both anchors are found.
bool WalkRiffForTelemetry(int fd, int64_t fileSize, StructuredTelemetry &out);
// The same through a reader that keeps what it read for the reads that follow.
bool WalkRiffForTelemetry(ClipReader &reader, StructuredTelemetry &out);

} // namespace rovana
