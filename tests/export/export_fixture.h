#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace rovana::testing {

// Small clips made once per test binary with the ffmpeg tool, laid out as the recorder's:
// AVI  stream 0 front 320x240, stream 1 sound, stream 2 rear 160x120;
// MP4  stream 0 sound, stream 1 front 320x240, stream 2 rear 160x120.
// Both last 3 seconds at 30 pictures per second and lie in a folder whose name has a space;
// their names hold two points ("clip.one.avi") so the picture names show the cut base.
struct ExportClips
{
    QString avi;
    QString mp4;
    QString noRear; // an AVI like `avi` whose rear stream holds no picture at all
};
const ExportClips &exportClips();

// An AVI laid out as `ExportClips::avi`, 2 seconds at 25 pictures per second, whose pictures
// tell where and when they were taken: the front (320x240) is white on its left half and black
// on its right for the first second, then all green; the rear (160x120) is blue for the first
// second, then red.
const QString &colourClip();

// Runs a program to its end; returns its merged output, nothing when it failed.
std::optional<QString> runProgram(const QString &program, const QStringList &arguments);

} // namespace rovana::testing
