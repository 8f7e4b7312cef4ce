#pragma once
#include <QStringList>

namespace rovana::cli {

// rovana telemetry CLIP [--format json|csv|gpx]: prints the clip's GPS fixes and G-sensor
// samples. Exit code 0; 1 when the clip is not RIFF; 2 when it cannot be opened or the
// arguments are wrong.
int TelemetryCommand(const QStringList &args);

} // namespace rovana::cli
