#pragma once
#include <QStringList>

namespace rovana::cli {

// rovana export CLIP... [--from SECONDS] [--to SECONDS] [--layout front|rear|pip|side]
//               [--overlay] [--copy] -o OUT.mp4
// Exports a stretch of consecutive clips (times from the first clip's start) as one MP4.
// Progress goes to stderr when it is a terminal; Ctrl-C cancels and removes the file.
// Exit code 0 when saved, 1 when the export failed or was cancelled, 2 for wrong arguments.
int ExportCommand(const QStringList &args);

} // namespace rovana::cli
