/*
 * Writes the JSON form of several clips, feeding one TelemetryTextWriter in two passes. The Part
 * filter lets only fixes through on the first pass and only sample calls on the second. As a
 * result every fix comes before any sample, and neither has to be held.
 */
#include "cli/JsonTrackWriter.h"

#include "telemetry/TelemetryFormats.h"

namespace rovana::cli {
namespace {

// Passes on the fixes or the samples of what is read.
class Part final : public TelemetrySink
{
public:
    Part(TelemetrySink &to, bool fixes) : to_(to), fixes_(fixes) {}
    void fix(const GpsFix &f) override
    {
        if (fixes_)
            to_.fix(f);
    }
    void samplesBegin(int64_t count) override
    {
        if (!fixes_)
            to_.samplesBegin(count);
    }
    void sample(const GSensorSample &s) override
    {
        if (!fixes_)
            to_.sample(s);
    }

private:
    TelemetrySink &to_;
    bool fixes_;
};

} // namespace

bool JsonTrackWriter::Write(JoinedClips &clips, QIODevice &out)
{
    TelemetryTextWriter json(TelemetryTextFormat::Json, {}, [&](std::string_view piece) {
        out.write(piece.data(), piece.size());
    });
    Part fixes(json, true), samples(json, false);
    if (!clips.ReadAll(fixes))
        return false;
    // Called once between the passes; during the second pass each clip's own samplesBegin is
    // forwarded as well.
    json.samplesBegin(0);
    if (!clips.ReadAll(samples))
        return false;
    json.finish();
    return true;
}

} // namespace rovana::cli
