#pragma once
#include <QStringList>

namespace rovana::cli {

// rovana telemetry CLIP... [--format json|csv|gpx|geojson|kml]: prints the clips' GPS fixes
// and G-sensor samples, several clips joined in recording order into one track (one
// segment, line or placemark per drive). Exit code 0; 1 when a clip is not RIFF; 2 when one
// cannot be opened or read or the arguments are wrong.
int TelemetryCommand(const QStringList &args);

} // namespace rovana::cli
