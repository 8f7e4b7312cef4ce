/*
 * Turns ffmpeg's -progress key=value output into a percentage of the clip's length. feed takes
 * text in any chunks, hands each finished line (ended by \n or \r) to takeLine, and keeps the
 * unfinished tail for the next chunk. It returns the percent only when it changed.
 */
#include "export/ProgressPipeReader.h"

#include <algorithm>
#include <cmath>

namespace rovana {

void ProgressPipeReader::takeLine(const QString &line)
{
    static const QString timeKey = QStringLiteral("out_time_us=");
    if (line.trimmed() == QLatin1String("progress=end")) {
        // The end marker gives 100 even when the total length is unknown.
        percent_ = 100;
        return;
    }
    if (!line.startsWith(timeKey) || total_ <= 0)
        return;
    bool ok = false;
    const qint64 us = line.mid(timeKey.size()).trimmed().toLongLong(&ok);
    if (!ok) // "N/A" before the first picture
        return;
    // Example: total 120 s and out_time_us=30000000 give 25. Times past the total are held at 100.
    percent_ = std::clamp(static_cast<int>(std::floor(us / 1e6 / total_ * 100)), 0, 100);
}

std::optional<int> ProgressPipeReader::feed(const QString &piece)
{
    const std::optional<int> before = percent_;
    pending_ += piece;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pending_.size(); ++i) {
        // A CRLF ending yields an empty line in between, which takeLine ignores.
        if (pending_.at(i) == QLatin1Char('\n') || pending_.at(i) == QLatin1Char('\r')) {
            takeLine(pending_.mid(start, i - start));
            start = i + 1;
        }
    }
    // Only the consumed text is dropped; a partial line waits for its ending.
    pending_.remove(0, start);
    return percent_ != before ? percent_ : std::nullopt;
}

} // namespace rovana
