#pragma once
// Text forms of a clip's telemetry for scripts and other GPS tools: JSON, CSV and GPX 1.1.
#include "telemetry/ClipTelemetry.h"
#include "telemetry/TelemetrySink.h"

#include <functional>
#include <string>
#include <string_view>

namespace rovana {

enum class TelemetryTextFormat { Json, Csv, Gpx };

// Writes the text form piece by piece as records arrive, handing each piece to `write`; call
// finish() after the last record. Nothing of the tables is kept.
class TelemetryTextWriter final : public TelemetrySink
{
public:
    using Write = std::function<void(std::string_view)>;
    // `trackName` names the GPX track; the other forms ignore it.
    TelemetryTextWriter(TelemetryTextFormat format, std::string trackName, Write write);

    void fix(const GpsFix &f) override;
    void samplesBegin(int64_t count) override;
    void sample(const GSensorSample &s) override;
    void finish();

private:
    void begin();
    void flush(bool always);

    TelemetryTextFormat format_;
    std::string trackName_;
    Write write_;
    std::string pending_; // text gathered for the next write
    bool begun_ = false, inSamples_ = false, finished_ = false;
    int64_t fixIndex_ = 0, sampleIndex_ = 0;
};

// {"fixes":[{"latitude":…,"longitude":…,"auxValue":…,"speedKmh":…,"fixTime":"…"|null,
// "auxBytes":"…"},…],"samples":[[x,y,z],…]} on one line, newline-terminated.
std::string TelemetryJson(const ClipTelemetry &t);

// Header "index,latitude,longitude,speed_kmh,fix_time" and one row per fix.
std::string TelemetryCsv(const ClipTelemetry &t);

// A GPX 1.1 track of one segment named `trackName`; fix times are UTC. Fixes outside the
// valid coordinate range are left out.
std::string TelemetryGpx(const ClipTelemetry &t, const std::string &trackName);

} // namespace rovana
