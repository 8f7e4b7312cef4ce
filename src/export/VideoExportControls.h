#pragma once
#include "export/ExportTimeline.h"
#include "export/StretchMarks.h"
#include "export/VideoExportDialog.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QToolButton;
class QWidget;

namespace rovana {

class SeekBar;

// The main window's part of the video export: the two mark buttons by the seek bar (and the
// keys I and O, which the window passes on), the marks drawn on the seek bar, and the
// "Export video…" dialog. While a clip of a trip plays the marks are set in trip time, on
// the bar that spans the trip, and stay while playback moves on through the trip.
class VideoExportControls : public QObject
{
    Q_OBJECT
public:
    struct Links
    {
        std::function<QString()> currentClip;
        std::function<qint64()> positionUs; // the playing position, microseconds
        std::function<qint64()> durationUs; // the clip's length; <= 0 unknown
        std::function<int()> speedUnit;
        // The trip of the clip being played, with the clip's place in it; empty when the
        // clip is played on its own.
        std::function<std::optional<TripPlace>()> tripPlace;
    };
    VideoExportControls(SeekBar *bar, QWidget *window, Links links);

    QToolButton *btnMarkIn = nullptr;
    QToolButton *btnMarkOut = nullptr;
    StretchMarks marks;

    void MarkIn();
    void MarkOut();
    void mnuExportVideoClick();
    // Whether the dialog's export is running (asked before the window closes).
    bool exportRunning() const;
    // Stops a running export and waits for its tool (the window closes).
    void StopExport();
    // Follows the clip being played: a new clip, or a clip of another trip, clears the marks.
    void refreshMarks();
    // The timeline the marks are on now.
    ExportTimeline timeline() const;

    VideoExportDialog *dialog() const { return dialog_; }

private:
    double seconds(qint64 us) const { return us / 1e6; }
    // The playing position on the timeline, in seconds.
    double position() const;

    SeekBar *bar_;
    QWidget *window_;
    Links links_;
    QPointer<VideoExportDialog> dialog_;
    QString lastFolder_;
};

} // namespace rovana
