#pragma once
// Finding the recorder's four-byte tags in a clip file: large sequential reads, one pass for
// any number of tags, tags lying across read boundaries included.
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <string_view>

namespace rovana {

// Calls onHit(tag index, file offset) for every occurrence of the four-byte tags at or after
// `start`, in file order, until onHit returns false or the file ends. Returns false when a
// read fails (errno tells why) or when `stop` is requested (errno is ECANCELED): the scan
// looks at it between hits and every few megabytes, so a search of a slow card ends soon.
bool ScanForTags(int fd, int64_t start, std::span<const std::string_view> tags,
                 const std::function<bool(size_t tag, int64_t offset)> &onHit,
                 std::stop_token stop = {});

// Offset of the first occurrence of the four-byte `tag` at or after `start` (a negative start
// counts as 0) in the open file `fd`, or -1 when there is none (also for a tag that is not
// four bytes long, or when reading fails or `stop` is requested). Case-sensitive.
int64_t FindTagOffset(int fd, std::string_view tag, int64_t start, std::stop_token stop = {});

// How the scan reaches the file's bytes; tests change it to cover every path.
struct TagScanSettings
{
    bool mapFiles = true;             // false: large reads, as for files that cannot be mapped
    int64_t mappedWindow = 256 << 20; // bytes mapped at a time
    bool wideVectors = true;          // 32-byte vectors where the processor has them
};
void SetTagScanSettings(const TagScanSettings &settings);

} // namespace rovana
