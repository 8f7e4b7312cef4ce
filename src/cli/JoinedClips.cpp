/*
 * Reads the joined clips' telemetry on demand, trip by trip and clip by clip, and names the whole
 * track. Reading stops at the first clip that fails and leaves the reason in error_.
 */
#include "cli/JoinedClips.h"
#include "platform/FileNameBytes.h"

#include "telemetry/TelemetryReader.h"

#include <QFile>
#include <QFileInfo>

namespace rovana::cli {

int JoinedClips::clipCount() const
{
    int n = 0;
    for (const Trip &t : trips_)
        n += int(t.clips.size());
    return n;
}

bool JoinedClips::ReadTrip(int trip, TelemetrySink &sink, const ClipStart &onClip)
{
    for (const TripClip &clip : trips_[trip].clips) {
        if (onClip)
            onClip(clip);
        const TelemetryReadResult r =
            ReadClipTelemetry(PathToBytes(clip.path).toStdString(), sink);
        if (!r.ok()) {
            error_ = clip.path + QStringLiteral(": ") + QString::fromStdString(r.errorText);
            return false;
        }
    }
    return true;
}

bool JoinedClips::ReadAll(TelemetrySink &sink, const ClipStart &onClip)
{
    for (int t = 0; t < trips_.size(); ++t) {
        // A failed trip ends the whole read; error() then names its clip.
        if (!ReadTrip(t, sink, onClip))
            return false;
    }
    return true;
}

QString TrackName(const JoinedClips &clips)
{
    const QVector<Trip> &trips = clips.trips();
    if (trips.isEmpty() || trips.first().clips.isEmpty())
        return {};
    const QString first = QFileInfo(trips.first().clips.first().path).completeBaseName();
    const QString last = QFileInfo(trips.last().clips.last().path).completeBaseName();
    // Names use completeBaseName, so A.B.MP4 gives A.B; two or more clips give "first - last".
    return clips.clipCount() == 1 ? first : first + QStringLiteral(" - ") + last;
}

} // namespace rovana::cli
