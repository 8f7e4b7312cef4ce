#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace rovana {

// The start and end of the stretch to export, marked on the timeline of the clip or trip
// being played (seconds from its start), which `clip` names (ExportTimeline::key). Another
// timeline clears them; a start set after the end (or an end before the start) drops the
// other mark.
class StretchMarks
{
public:
    void reset(const QString &clip);
    void markIn(double seconds);
    void markOut(double seconds);

    QString clip() const { return clip_; }
    std::optional<double> in() const { return in_; }
    std::optional<double> out() const { return out_; }

    // The marks as fractions of a clip of `seconds`, -1 where there is none (the seek bar).
    double inFraction(double seconds) const;
    double outFraction(double seconds) const;

private:
    QString clip_;
    std::optional<double> in_, out_;
};

// The clip and those after it in its folder with the same extension, in name order (the
// recorder names its clips by their start time, so these are the drive's next clips): a
// stretch that runs past the end of the clip goes on into them.
QStringList ClipAndFollowing(const QString &clip);

} // namespace rovana
