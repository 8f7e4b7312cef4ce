#pragma once
// Reads the GPS records and G-sensor samples that the recorder writes into its AVI clips.
#include "telemetry/ClipTelemetry.h"
#include "telemetry/TelemetrySink.h"

#include <stop_token>
#include <string>

namespace rovana {

// Shown by the caller when a clip is refused.
inline constexpr const char *kNotRiffMessage = "This blackbox clip is not RIFF format !";
// Follows the path in the caller's message for NotRegular.
inline constexpr const char *kNotRegularFileText = "is not a regular file";

enum class TelemetryReadStatus {
    Ok,
    NotRiff,    // the file does not start with "RIFF": show kNotRiffMessage
    CannotOpen, // the file cannot be opened or read: show `errorText`
    NotRegular, // a folder, FIFO, socket or device: nothing is read from it
    Cancelled,  // the caller asked the read to stop: nothing to show
};

struct TelemetryReadResult
{
    TelemetryReadStatus status = TelemetryReadStatus::Ok;
    std::string errorText; // the system's text for CannotOpen, kNotRiffMessage for NotRiff

    bool ok() const { return status == TelemetryReadStatus::Ok; }
};

// Only the test of the first four bytes: cheap enough to make before a clip is opened.
TelemetryReadResult CheckRiffHead(const std::string &path);

// Reads the clip at `path` and hands its records to `sink` as they are decoded. The records
// of a chunk end where the chunk that holds it ends when the file's structure is sound, and
// at the file's end otherwise. On NotRiff or a failure to open, `sink` receives nothing; a
// read error later ends the read with CannotOpen after what was decoded so far, and a `stop`
// requested (a search through a large file that another clip's open made useless) with
// Cancelled.
TelemetryReadResult ReadClipTelemetry(const std::string &path, TelemetrySink &sink,
                                      std::stop_token stop = {});

// Reads the clip at `path` into `telemetry`, replacing both tables; a table whose chunk is
// missing becomes empty. On any failure `telemetry` is left exactly as it was. Shows nothing:
// the caller reports the failure.
TelemetryReadResult ReadClipTelemetry(const std::string &path, ClipTelemetry &telemetry,
                                      std::stop_token stop = {});

} // namespace rovana
