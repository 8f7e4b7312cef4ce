#pragma once
#include "export/ExportMedia.h"
#include "export/ExportStretch.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace rovana {

// How the cameras are placed in an exported video.
enum class ExportLayout { Front, Rear, Pip, Side };

// "front", "rear", "pip", "side".
std::optional<ExportLayout> ExportLayoutFromName(const QString &name);
QString ExportLayoutName(ExportLayout layout);

// The x264 speed preset of re-encoded exports. Encoding is most of an export's work; at the
// same quality factor "superfast" takes about a quarter less processor time than
// "veryfast" for both cameras side by side with the overlay, and spends the bits it saves
// no effort on: the picture measures as close to the source (SSIM) as with "veryfast", the
// file is about twice as large. bench/export measures it against real time.
inline const QString exportPreset = QStringLiteral("superfast");

// Settled choices of one video export.
struct VideoExportPlan
{
    ExportLayout layout = ExportLayout::Side;
    bool overlay = false;
    bool copy = false;      // streams copied, cut at key frames: one camera, no overlay
    QString output;         // the file the tool writes (an MP4, whatever its name)
    QString overlayFile;    // the overlay's subtitle document (overlay on)
    QString concatListFile; // the list of pieces (copy over more than one clip)
    QString fontsDir = QStringLiteral("/usr/share/fonts/truetype/dejavu");
};

// Why these sources and pieces cannot be exported with the plan; empty when they can.
QString VideoExportRefusal(const std::vector<ExportSource> &sources,
                           const std::vector<StretchPiece> &pieces, const VideoExportPlan &plan);

// The picture size of the exported video: front or rear alone at their size, at most
// 1920x1080; picture-in-picture is the front with the rear a third as wide in its top right
// corner; side by side puts both at one height of at most 540.
QSize ExportPictureSize(ExportLayout layout, QSize front, QSize rear);

// The ffmpeg arguments (without the program) of a video export: each piece of the stretch
// cut from its clip, joined, laid out, the overlay burned in, H.264 and AAC into an MP4;
// or, for a copy, the camera's stream and the sound copied from the pieces. Progress is
// written as key=value lines to standard output, the log only for errors.
QStringList VideoExportArguments(const std::vector<ExportSource> &sources,
                                 const std::vector<StretchPiece> &pieces,
                                 const VideoExportPlan &plan);

// The concat list that a copy over several clips reads: each clip with its in and out point.
QString ConcatListDocument(const std::vector<ExportSource> &sources,
                           const std::vector<StretchPiece> &pieces);

// A file path as a filter option's value inside a filter graph: escaped once for the
// option parser and once for the graph parser.
QString FilterGraphPath(const QString &path);

} // namespace rovana
