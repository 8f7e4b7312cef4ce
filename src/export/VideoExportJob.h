#pragma once
#include "export/ExportOutcome.h"
#include "export/ProgressPipeReader.h"
#include "export/VideoExportCommands.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

namespace rovana {

class TRunConsoleAndCaptureThread;

// What the user asked for: a stretch of clips, its times counted from the first clip's start
// when they follow each other back to back, else on the timeline that places them (a trip's).
// No end: to the end of the last clip.
struct VideoExportRequest
{
    QStringList clips;
    std::vector<double> clipStarts; // each clip's start on the timeline; empty: back to back
    double from = 0;
    std::optional<double> to;
    ExportLayout layout = ExportLayout::Side;
    bool overlay = false;
    bool copy = false;
    QString output;
    int speedUnit = 0; // of the overlay's speed
};

// One video export, the same for the viewer and the command line: the clips are probed,
// the overlay and the list of pieces written to a folder of the job's own, and the ffmpeg
// tool run through the console runner. The export counts as done only when the tool exited
// 0 and the file holds pictures; otherwise (and on Cancel) the file is removed and the
// message says why. Lives on the thread that starts it, which must run an event loop.
class VideoExportJob : public QObject
{
    Q_OBJECT
public:
    explicit VideoExportJob(VideoExportRequest request, QObject *parent = nullptr);
    ~VideoExportJob() override;

    // Prepares and starts the tool. False (with the reason in message()) when the request
    // cannot be exported; nothing was written then and finished() is not emitted.
    bool start();
    // Stops the tool; finished() follows with the cancel message.
    void cancel();
    bool running() const { return run_ != nullptr; }

    // The length of the stretch being exported, in seconds.
    double stretchSeconds() const { return stretchSeconds_; }
    QStringList arguments() const { return arguments_; }
    QString message() const { return message_; }
    bool succeeded() const { return succeeded_; }

signals:
    void progress(int percent);
    void finished(bool succeeded, const QString &message);
    // The tool's run is over (also when the job is being destroyed).
    void ended();

private:
    bool prepare();
    void completed(TRunConsoleAndCaptureThread *run);

    VideoExportRequest request_;
    QTemporaryDir work_;
    std::optional<ExportFiles> files_;
    std::unique_ptr<ProgressPipeReader> progress_;
    QPointer<TRunConsoleAndCaptureThread> run_;
    QStringList arguments_;
    double stretchSeconds_ = 0;
    QString message_;
    bool succeeded_ = false;
    bool ending_ = false;
};

} // namespace rovana
