#pragma once
#include "library/ClipKind.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace rovana {

// The ffmpeg command lines of the exports, as argument lists (never through a shell, so a
// folder or clip name with spaces or shell characters is passed as it is).

// The clip's file name without its folder, cut before its first "."; empty when the name
// holds no ".".
QString ClipBaseName(const QString &clipPath);

// folder + "/" + name, without doubling the separator when the folder already ends in one
// (a root folder such as "/").
QString JoinFolderFile(const QString &folder, const QString &name);

// The file name pattern of a still-picture export: prefix + base + "_%03d.bmp", e.g.
// FRONT_A1_%03d.bmp.
QString StillPicturePattern(const QString &prefix, const QString &clipPath);

// The options every export run starts with: no key reading from the terminal, the log only
// for errors, and the progress as key=value lines on standard output (-progress pipe:1),
// which ProgressPipeReader follows.
QStringList ProgressPipeOptions();

// ffmpeg ... -i CLIP -map 0:N -vf select=... FOLDER/PREFIXbase_%03d.bmp -y: one picture per
// second of the clip (its first), numbered from 001, replacing files of the same names.
QStringList StillPicturesArguments(const QString &clipPath, int streamIndex, const QString &folder,
                                   const QString &prefix);

// ffmpeg -i CLIP -map 0:2 -c copy -f avi TARGET -y: the rear picture stream copied
// unchanged into an AVI file (whatever the target's name).
QStringList RearClipArguments(const QString &clipPath, const QString &targetFile);

} // namespace rovana
