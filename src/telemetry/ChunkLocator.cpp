#include "telemetry/ChunkLocator.h"

#include "telemetry/ClipReader.h"
#include "telemetry/RiffWalk.h"
#include "telemetry/TagSearch.h"

#include <cerrno>
#include <string_view>
#include <vector>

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

bool FindTelemetryChunks(int fd, TelemetryChunkOffsets &out, bool gps, bool gsen,
                         std::stop_token stop)
{
    // Tags in pairs: anchor, then chunk id.
    std::vector<std::string_view> tags;
    std::vector<AnchoredChunk *> owners;
    AnchoredChunk gpsSeen, gsenSeen;
    if (gps) {
        tags.insert(tags.end(), {"gpsa", "gps0"});
        owners.push_back(&gpsSeen);
    }
    if (gsen) {
        tags.insert(tags.end(), {"gsea", "gsen"});
        owners.push_back(&gsenSeen);
    }
    if (tags.empty())
        return true;
    const bool ok = ScanForTags(
        fd, 0, tags,
        [&](size_t tag, int64_t offset) {
            owners[tag / 2]->note(tag % 2 == 0, offset);
            for (const AnchoredChunk *o : owners) {
                if (!o->settled())
                    return true;
            }
            return false;
        },
        std::move(stop));
    if (gps) {
        out.gps = gpsSeen.chunk();
        out.gpsEnd = -1;
    }
    if (gsen) {
        out.gsen = gsenSeen.chunk();
        out.gsenEnd = -1;
    }
    return ok;
}

bool LocateTelemetryChunks(int fd, int64_t fileSize, TelemetryChunkOffsets &out,
                           std::stop_token stop)
{
    ClipReader reader(fd, fileSize);
    return LocateTelemetryChunks(reader, out, std::move(stop));
}

bool LocateTelemetryChunks(ClipReader &reader, TelemetryChunkOffsets &out, std::stop_token stop)
{
    const int fd = reader.fd();
    out = {};
    StructuredTelemetry walked;
    // Only a sound structure is trusted; otherwise both chunks are searched byte by byte.
    if (!WalkRiffForTelemetry(reader, walked))
        walked = {};
    // An anchor chunk without its data chunk inside: the id is searched from that anchor, as
    // the byte search does from the first anchor.
    const auto place = [fd, &stop](const StructuredChunk &c, const char *id, int64_t &chunk,
                                   int64_t &end) {
        if (c.chunk >= 0) {
            chunk = c.chunk;
            end = c.end;
        } else {
            chunk = FindTagOffset(fd, id, c.anchor, stop);
        }
    };
    if (walked.gps.anchor >= 0)
        place(walked.gps, "gps0", out.gps, out.gpsEnd);
    if (walked.gsen.anchor >= 0)
        place(walked.gsen, "gsen", out.gsen, out.gsenEnd);
    if (stop.stop_requested()) {
        errno = ECANCELED;
        return false;
    }
    return FindTelemetryChunks(fd, out, walked.gps.anchor < 0, walked.gsen.anchor < 0,
                               std::move(stop));
}

} // namespace rovana
