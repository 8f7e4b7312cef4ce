#pragma once
// Reading the few small pieces of a clip that its telemetry needs in few reads: a card behind
// a USB reader (or a network share) answers every read after a round trip of its own, and the
// chunk headers and the telemetry lie together near the file's head and near its tail.
#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace rovana {

class ClipReader
{
public:
    // Reads the open file `fd` of `fileSize` bytes; does not own the descriptor.
    ClipReader(int fd, int64_t fileSize) : fd_(fd), fileSize_(fileSize) {}

    // As ReadAt: up to n bytes at offset, stopping early only at the end of the file; the
    // count read, or -1 on a read error. A small read is served from the file's head or tail
    // or the block around it, each read once in one piece and kept; a large one is read as it
    // is asked.
    ssize_t Read(int64_t offset, uint8_t *out, size_t n);

    int fd() const { return fd_; }
    int64_t fileSize() const { return fileSize_; }
    // The reads made of the file so far.
    int reads() const { return reads_; }

    // The head and tail kept whole: the stream headers of a recorder clip fit in its head, and
    // the index's end with the telemetry chunks in its tail.
    static constexpr int64_t kHead = 16384;
    static constexpr int64_t kTail = 16384;
    static constexpr int64_t kBlock = 8192;

private:
    struct Window
    {
        int64_t start = -1; // -1: not read
        std::vector<uint8_t> bytes;
        bool holds(int64_t offset, size_t n) const
        {
            return start >= 0 && offset >= start &&
                   offset + int64_t(n) <= start + int64_t(bytes.size());
        }
    };
    bool load(Window &w, int64_t start, int64_t length);

    int fd_;
    int64_t fileSize_;
    int reads_ = 0;
    Window head_, tail_, block_;
};

} // namespace rovana
