#pragma once
#include <QString>

namespace rovana {

// The program folder: the executable's folder when it holds an "env" folder (the build tree
// and an unpacked copy do); otherwise $XDG_CONFIG_HOME/rovana-viewer/. Always ends in "/".
// ROVANA_PROGRAM_DIR, when set, replaces it (tests use it to start on a folder of their own).
QString ProgramDir();

// ProgramDir() + "env/conf.ini", and whether that file exists (the guard of the settings
// that are only read or written when the file is there).
QString ConfIniPath();
bool ConfIniExists();

// The program's temp folder: "temp/" in the program folder beside the executable (or the
// one ROVANA_PROGRAM_DIR names); an installed copy uses $XDG_CACHE_HOME/rovana-viewer/temp/,
// never a folder beside a read-only program. Always ends in "/".
QString TempFolder();

// The ffmpeg tool: env/ffmpeg beside the program when present, else "ffmpeg" from PATH.
QString FfmpegToolPath();

// The program's file version, compiled in from the build ("1.0.1.5").
QString FileVersionText();

} // namespace rovana
