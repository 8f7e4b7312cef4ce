#pragma once
// Reads the GPS records and G-sensor samples that the recorder writes into its AVI clips.
#include "telemetry/ClipTelemetry.h"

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
};

struct TelemetryReadResult
{
    TelemetryReadStatus status = TelemetryReadStatus::Ok;
    std::string errorText; // the system's text for CannotOpen, kNotRiffMessage for NotRiff

    bool ok() const { return status == TelemetryReadStatus::Ok; }
};

// Reads the clip at `path` into `telemetry`, replacing both tables; a table whose chunk is
// missing becomes empty. On any failure `telemetry` is left exactly as it was. Shows nothing:
// the caller reports the failure.
TelemetryReadResult ReadClipTelemetry(const std::string &path, ClipTelemetry &telemetry);

} // namespace rovana
