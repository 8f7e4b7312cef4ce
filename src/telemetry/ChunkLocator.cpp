#include "telemetry/ChunkLocator.h"

#include "telemetry/TagSearch.h"

#include <string_view>

namespace rovana {

namespace {
// What the scan has seen of one anchor and its chunk id.
struct AnchoredChunk
{
    int64_t anchor = -1, first = -1, afterAnchor = -1;

    void note(bool isAnchor, int64_t offset)
    {
        if (isAnchor) {
            if (anchor < 0)
                anchor = offset;
            return;
        }
        if (first < 0)
            first = offset;
        // Hits come in file order, so an id seen after the anchor lies after it.
        if (anchor >= 0 && afterAnchor < 0)
            afterAnchor = offset;
    }
    // Only an id after the anchor settles it: an anchor found later would change the answer.
    bool settled() const { return afterAnchor >= 0; }
    int64_t chunk() const { return anchor >= 0 ? afterAnchor : first; }
};
} // namespace

bool FindTelemetryChunks(int fd, TelemetryChunkOffsets &out)
{
    static constexpr std::string_view kTags[] = {"gpsa", "gps0", "gsea", "gsen"};
    AnchoredChunk gps, gsen;
    const bool ok = ScanForTags(fd, 0, kTags, [&](size_t tag, int64_t offset) {
        (tag < 2 ? gps : gsen).note(tag % 2 == 0, offset);
        return !(gps.settled() && gsen.settled());
    });
    out = {gps.chunk(), gsen.chunk()};
    return ok;
}

} // namespace rovana
