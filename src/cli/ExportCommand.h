#pragma once
#include "export/VideoExportJob.h"

#include <QString>
#include <QStringList>

namespace rovana::cli {

// rovana export CLIP... [--from SECONDS] [--to SECONDS] [--layout front|rear|pip|side]
//               [--overlay] [--unit kmh|mph|knots] [--copy] -o OUT.mp4
// Exports a stretch of consecutive clips (times from the first clip's start) as one MP4.
// Progress goes to stderr when it is a terminal; Ctrl-C cancels and removes the file.
// Exit code 0 when saved, 1 when the export failed or was cancelled, 2 for wrong arguments.
int ExportCommand(const QStringList &args);

// The export the arguments ask for; `problem` says what is wrong with them (empty when
// nothing is). The overlay's speed is in --unit, else in the unit the viewer shows (its
// settings file, when there is one), else in km/h.
struct ExportArguments
{
    VideoExportRequest request;
    QString problem;
};
ExportArguments ParseExportArguments(const QStringList &args);

} // namespace rovana::cli
