#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace rovana {

// Collapses runs of repeated log lines. Lines that differ only in their numbers (a sample
// index, an offset, an address) count as repeats: the first of a run is written, the rest
// only counted, and "last message repeated N times" follows when the run ends. A damaged
// file that makes the libraries complain once per sample then costs one line, not millions.
class RepeatCollapser
{
public:
    using Sink = std::function<void(int level, const std::string &line)>;
    explicit RepeatCollapser(Sink sink) : sink_(std::move(sink)) {}

    void Add(int level, const std::string &line);
    // Writes the count of a run still open.
    void Flush();

    // The line with every number (decimal or 0x hexadecimal) replaced by "#".
    static std::string Shape(const std::string &line);

private:
    Sink sink_;
    std::string shape_;
    int level_ = 0;
    uint64_t repeats_ = 0;
};

// Sends FFmpeg's log (errors and worse) to the program's own log, the "rovana.ffmpeg"
// category of Qt's logging, with repeats collapsed. Safe to call more than once.
void RouteFfmpegLog();

} // namespace rovana
