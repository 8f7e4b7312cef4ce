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

// The ffmpeg tool: env/ffmpeg beside the program when present, else "ffmpeg" from PATH.
QString FfmpegToolPath();

// The program's file version, compiled in from the build ("1.0.1.5").
QString FileVersionText();

} // namespace rovana
