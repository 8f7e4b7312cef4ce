#pragma once
// The clips named to `rovana telemetry`, grouped into drives, read again as often as an
// output form needs (each pass reads the telemetry anew, so nothing of it is kept).
#include "library/Trip.h"
#include "telemetry/TelemetrySink.h"

#include <QIODevice>
#include <functional>

namespace rovana::cli {

class JoinedClips
{
public:
    explicit JoinedClips(QVector<Trip> trips) : trips_(std::move(trips)) {}

    const QVector<Trip> &trips() const { return trips_; }
    int clipCount() const;

    using ClipStart = std::function<void(const TripClip &)>;
    // Reads the clips of trip `trip` in order into `sink`; `onClip` runs before each clip.
    // False when a clip could not be read: error() says which and why.
    bool ReadTrip(int trip, TelemetrySink &sink, const ClipStart &onClip = {});
    // Every trip in turn.
    bool ReadAll(TelemetrySink &sink, const ClipStart &onClip = {});
    QString error() const { return error_; }

private:
    QVector<Trip> trips_;
    QString error_;
};

// Hands each fix to a function; samples are passed over.
class EachFix final : public TelemetrySink
{
public:
    explicit EachFix(std::function<void(const GpsFix &)> onFix) : onFix_(std::move(onFix)) {}
    void fix(const GpsFix &f) override { onFix_(f); }
    void sample(const GSensorSample &) override {}

private:
    std::function<void(const GpsFix &)> onFix_;
};

// Writes one output form of the joined clips to `out`.
class TrackWriter
{
public:
    virtual ~TrackWriter() = default;
    // False when a clip could not be read (the output is then cut short).
    virtual bool Write(JoinedClips &clips, QIODevice &out) = 0;

    // Fixes without a usable position (0,0 or out of range) left out of the output, and, in
    // forms whose points need a time, fixes without one.
    int64_t leftOutPlaces = 0;
    int64_t leftOutUntimed = 0;
};

// The name of a track: the clip's base name, or the first and the last of several.
QString TrackName(const JoinedClips &clips);

} // namespace rovana::cli
