#include "export/ExportProgress.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace rovana {

std::optional<double> ExportProgress::parseClock(const QString &text)
{
    static const QRegularExpression clock(QStringLiteral("^(\\d+):(\\d{2}):(\\d{2}(?:\\.\\d+)?)"));
    const QRegularExpressionMatch m = clock.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 +
           m.captured(3).toDouble();
}

void ExportProgress::takeLine(const QString &line)
{
    static const QString durationKey = QStringLiteral("Duration: ");
    static const QString timeKey = QStringLiteral("time=");
    if (!duration_) {
        const qsizetype at = line.indexOf(durationKey);
        if (at >= 0) {
            const auto seconds = parseClock(line.mid(at + durationKey.size()));
            if (seconds && *seconds > 0)
                duration_ = seconds;
        }
    }
    const qsizetype at = line.lastIndexOf(timeKey);
    if (at < 0 || !duration_)
        return;
    const auto done = parseClock(line.mid(at + timeKey.size()));
    if (!done)
        return;
    const int value = std::clamp(static_cast<int>(std::floor(*done / *duration_ * 100)), 0, 100);
    percent_ = value;
}

std::optional<int> ExportProgress::feed(const QString &piece)
{
    const std::optional<int> before = percent_;
    pending_ += piece;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pending_.size(); ++i) {
        const QChar c = pending_.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            takeLine(pending_.mid(start, i - start));
            start = i + 1;
        }
    }
    pending_.remove(0, start);
    if (percent_ != before)
        return percent_;
    return std::nullopt;
}

QString StillPicturesProgressText(std::optional<int> percent)
{
    const QString text = QStringLiteral("Now extracting images from file...");
    if (!percent)
        return text;
    return text + QStringLiteral(" %1%").arg(*percent);
}

} // namespace rovana
