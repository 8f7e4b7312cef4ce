#pragma once
#include <QString>

namespace rovana {

// Opens a media file with the FFmpeg libraries, in the calling thread, and describes it the
// way the libraries' format dump does: the input line with the file name, the metadata of
// the file, its chapters and programs, and one line per stream whose video lines carry the
// picture size as width "x" height. Picture sizes come from the container headers; frames
// are only analysed when a header leaves a video stream's size unknown.
// Returns false (and leaves `description` empty) when the file cannot be opened.
// `lengthMs`, when given, receives the file's length from the headers (-1 when unknown).
bool DescribeMediaFile(const QString &path, QString *description, qint64 *lengthMs = nullptr);

// "FHD" when the file's description names 1920x1080 anywhere, "HD" when it does not, empty
// text when the path is blank or the file cannot be opened. Opens the file every time.
QString ProbeResolution(const QString &path);

// The picture class as ProbeResolution gives it and the length, from one opening of the file.
struct ProbeAnswer;
ProbeAnswer ProbeClip(const QString &path);

// Keeps the FFmpeg libraries from writing their diagnostics to stderr (command-line use).
void QuietMediaLibraryLog();

} // namespace rovana
