#include "telemetry/ClipReader.h"

#include "telemetry/FileRead.h"

#include <algorithm>
#include <cstring>

namespace rovana {

bool ClipReader::load(Window &w, int64_t start, int64_t length)
{
    w.start = -1;
    w.bytes.assign(size_t(std::max<int64_t>(length, 0)), 0);
    ++reads_;
    const ssize_t got = ReadAt(fd_, w.bytes.data(), w.bytes.size(), start);
    if (got < 0)
        return false;
    // A file cut short since its size was taken keeps what is still there.
    w.bytes.resize(size_t(got));
    w.start = start;
    return true;
}

ssize_t ClipReader::Read(int64_t offset, uint8_t *out, size_t n)
{
    if (n == 0)
        return 0;
    const auto serve = [&](const Window &w) {
        const int64_t from = offset - w.start;
        const size_t count =
            size_t(std::clamp<int64_t>(int64_t(w.bytes.size()) - from, 0, int64_t(n)));
        if (count > 0) // an empty window has no buffer at all
            std::memcpy(out, w.bytes.data() + from, count);
        return ssize_t(count);
    };
    const int64_t end = offset + int64_t(n);
    // Whatever lies past the file's end reads as nothing: a window holds the bytes up to it.
    const auto within = [&](const Window &w) {
        return w.start >= 0 && offset >= w.start &&
               std::min(end, fileSize_) <= w.start + int64_t(w.bytes.size()) &&
               offset <= w.start + int64_t(w.bytes.size());
    };
    for (const Window *w : {&head_, &tail_, &block_})
        if (within(*w))
            return serve(*w);
    if (int64_t(n) > kBlock || offset < 0) {
        ++reads_;
        return ReadAt(fd_, out, n, offset);
    }
    if (end <= std::min(kHead, fileSize_) && head_.start < 0)
        return load(head_, 0, std::min(kHead, fileSize_)) ? serve(head_) : -1;
    const int64_t tailStart = std::max<int64_t>(fileSize_ - kTail, 0);
    if (offset >= tailStart && tail_.start < 0)
        return load(tail_, tailStart, fileSize_ - tailStart) ? serve(tail_) : -1;
    // Elsewhere: an aligned block around the read, which the next header often falls in.
    const int64_t start = offset / 4096 * 4096;
    const int64_t length = std::max(kBlock, end - start);
    return load(block_, start, std::clamp<int64_t>(fileSize_ - start, 0, length)) ? serve(block_)
                                                                                  : -1;
}

} // namespace rovana
