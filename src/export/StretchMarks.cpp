/*
 * Keeps the two export marks of one timeline consistent, and lists the clips a stretch may run on
 * into.
 */
#include "export/StretchMarks.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace rovana {

void StretchMarks::reset(const QString &clip)
{
    clip_ = clip;
    in_.reset();
    out_.reset();
}

void StretchMarks::markIn(double seconds)
{
    // Negative times become zero; an end at or before the new start is dropped.
    in_ = std::max(0.0, seconds);
    if (out_ && *out_ <= *in_)
        out_.reset();
}

void StretchMarks::markOut(double seconds)
{
    out_ = std::max(0.0, seconds);
    if (in_ && *in_ >= *out_)
        in_.reset();
}

double StretchMarks::inFraction(double seconds) const
{
    // For example, a start at 30 on a 120-second clip gives 0.25; no mark or no known length gives
    // -1.
    return in_ && seconds > 0 ? std::clamp(*in_ / seconds, 0.0, 1.0) : -1;
}

double StretchMarks::outFraction(double seconds) const
{
    return out_ && seconds > 0 ? std::clamp(*out_ / seconds, 0.0, 1.0) : -1;
}

QStringList ClipAndFollowing(const QString &clip)
{
    const QFileInfo info(clip);
    if (clip.isEmpty())
        return {};
    const QStringList names =
        info.dir().entryList({QStringLiteral("*.") + info.suffix()}, QDir::Files, QDir::Name);
    QStringList clips{clip};
    for (const QString &name : names) {
        // Only names after the clip's own in plain string order follow it; the clip itself is
        // already first.
        if (name > info.fileName())
            clips << info.dir().filePath(name);
    }
    return clips;
}

} // namespace rovana
