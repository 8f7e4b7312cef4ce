#pragma once
#include <QString>
#include <optional>

namespace rovana {

// Follows ffmpeg's output while an export runs: the input's "Duration: HH:MM:SS.ss" and the
// "time=HH:MM:SS.ss" of its progress lines give how far the export has got. Output arrives
// in pieces that may cut a line anywhere, so an unfinished line is kept for the next piece.
class ExportProgress
{
public:
    // Takes the next piece of output; returns the percent (0 to 100) when it changed.
    std::optional<int> feed(const QString &piece);
    std::optional<int> percent() const { return percent_; }

    // "HH:MM:SS.ss" as seconds; nullopt for anything else (ffmpeg writes "N/A" or a
    // negative time before the first frame).
    static std::optional<double> parseClock(const QString &text);

private:
    void takeLine(const QString &line);

    QString pending_;
    std::optional<double> duration_;
    std::optional<int> percent_;
};

// The progress text of a still-picture export: "Now extracting images from file..." and,
// once known, the percent done.
QString StillPicturesProgressText(std::optional<int> percent);

} // namespace rovana
