#pragma once
// Text forms of a clip's telemetry for scripts and other GPS tools: JSON, CSV and GPX 1.1.
#include "telemetry/ClipTelemetry.h"

#include <string>

namespace rovana {

// {"fixes":[{"latitude":…,"longitude":…,"auxValue":…,"speedKmh":…,"fixTime":"…"|null,
// "auxBytes":"…"},…],"samples":[[x,y,z],…]} on one line, newline-terminated.
std::string TelemetryJson(const ClipTelemetry &t);

// Header "index,latitude,longitude,speed_kmh,fix_time" and one row per fix.
std::string TelemetryCsv(const ClipTelemetry &t);

// A GPX 1.1 track of one segment named `trackName`; fix times are UTC. Fixes outside the
// valid coordinate range are left out.
std::string TelemetryGpx(const ClipTelemetry &t, const std::string &trackName);

} // namespace rovana
