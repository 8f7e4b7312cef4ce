#pragma once
#include <QSize>
#include <QString>

namespace rovana {

// What an export needs to know of one clip, read from its headers with the FFmpeg
// libraries (the clip's kind, and so which stream is front and which rear, comes from
// FrontStreamIndex / rearStreamIndex).
struct ExportSource
{
    QString path;
    double seconds = 0;   // the clip's length
    int frontStream = -1; // -1: none
    int rearStream = -1;  // -1: none (the clip has no rear stream at all)
    int audioStream = -1; // -1: no sound
    QSize frontSize;
    QSize rearSize;
};

// Reads the clip's headers; false with the reason in `error` when it cannot be opened or
// its length is unknown.
bool ProbeExportSource(const QString &path, ExportSource *source, QString *error);

// Whether the file holds at least one picture: a video stream with a decodable frame (a
// container with a video stream but no packets does not count).
bool HoldsPictures(const QString &path);

// The length of a media file in seconds from its headers; negative when unknown.
double MediaSeconds(const QString &path);

} // namespace rovana
