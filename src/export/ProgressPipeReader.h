#pragma once
#include <QString>
#include <optional>

namespace rovana {

// Reads the key=value lines that ffmpeg writes with -progress: "out_time_us" is how far
// the output has got, "progress=end" its end. Lines may be cut anywhere between pieces;
// anything else in the stream (the tool's log) is passed over.
class ProgressPipeReader
{
public:
    explicit ProgressPipeReader(double totalSeconds) : total_(totalSeconds) {}

    // Takes the next piece; returns the percent done (0 to 100) when it changed.
    std::optional<int> feed(const QString &piece);
    std::optional<int> percent() const { return percent_; }

private:
    void takeLine(const QString &line);

    double total_;
    QString pending_;
    std::optional<int> percent_;
};

} // namespace rovana
