/*
 * Turns a VideoExportRequest into one run of the ffmpeg tool and reports its end. start() calls
 * prepare(), which probes each clip, places the clips on the timeline and splits the stretch into
 * pieces. prepare() then lets VideoExportRefusal veto the plan, writes the overlay and concat list
 * files into the job's temporary folder and builds the arguments. A console runner then runs the
 * tool, and its output feeds a ProgressPipeReader. completed() commits or discards the output,
 * then emits ended and, unless the job is being destroyed, finished.
 */
#include "export/VideoExportJob.h"

#include "export/OverlayText.h"
#include "export/TRunConsoleAndCaptureThread.h"
#include "platform/ProgramDir.h"
#include "telemetry/TelemetryReader.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

namespace rovana {
namespace {
// Writes the text as UTF-8; if opening, writing or flushing fails, it returns false with the path
// and the file's error text in error.
bool writeText(const QString &path, const QString &text, QString *error)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.flush())
        return true;
    *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
}

// Decided by the file name's extension alone, in any case.
bool isAvi(const QString &path)
{
    return path.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive);
}
} // namespace

VideoExportJob::VideoExportJob(VideoExportRequest request, QObject *parent)
    : QObject(parent), request_(std::move(request))
{
}

VideoExportJob::~VideoExportJob()
{
    // Nothing is running, so there is no callback to wait for.
    if (!run_)
        return;
    // The run's last callback comes to this thread while its worker waits: run events until
    // it has come, so that the tool is gone and its file removed before the job is.
    ending_ = true;
    QEventLoop loop;
    connect(this, &VideoExportJob::ended, &loop, &QEventLoop::quit);
    run_->requestInterruption();
    // run_ is checked again because completed() may have cleared it by now; a loop started after
    // ended was emitted would never return.
    if (run_)
        loop.exec();
}

bool VideoExportJob::prepare()
{
    if (request_.clips.isEmpty()) {
        message_ = QStringLiteral("No clip to export.");
        return false;
    }
    if (request_.output.isEmpty()) {
        message_ = QStringLiteral("No file to export to.");
        return false;
    }
    if (!work_.isValid()) {
        message_ = QStringLiteral("No temporary folder: %1").arg(work_.errorString());
        return false;
    }
    std::vector<ExportSource> sources;
    std::vector<double> lengths;
    for (const QString &clip : std::as_const(request_.clips)) {
        ExportSource s;
        QString error;
        // A single unreadable clip refuses the whole export.
        if (!ProbeExportSource(clip, &s, &error)) {
            message_ = QStringLiteral("The clip cannot be read: %1").arg(error);
            return false;
        }
        sources.push_back(s);
        lengths.push_back(s.seconds);
    }
    // Clips are first placed back to back by their probed lengths. Given starts replace only the
    // starts, so lengths 60 and 60 with starts 0 and 300 place the second clip at 300 to 360.
    std::vector<PlacedClip> placed = BackToBack(lengths);
    if (!request_.clipStarts.empty()) {
        // A mismatch in counts is refused rather than guessed.
        if (request_.clipStarts.size() != placed.size()) {
            message_ = QStringLiteral("The clips and their places on the timeline differ.");
            return false;
        }
        for (size_t i = 0; i < placed.size(); ++i)
            placed[i].start = request_.clipStarts[i];
    }
    // Without an end, the stretch runs to the latest clip end, 300 + 60 = 360 in the example
    // above, whatever the order of the list.
    double end = 0;
    for (const PlacedClip &c : placed)
        end = std::max(end, c.start + c.seconds);
    const auto pieces = SplitPlacedStretch(placed, request_.from, request_.to.value_or(end));
    // This length also scales the progress percent.
    stretchSeconds_ = StretchSeconds(pieces);

    VideoExportPlan plan;
    plan.layout = request_.layout;
    plan.overlay = request_.overlay;
    plan.copy = request_.copy;
    // An empty refusal means the plan can run; otherwise its text becomes the message.
    message_ = VideoExportRefusal(sources, pieces, plan);
    if (!message_.isEmpty())
        return false;

    // The tool writes to the output's partial file; only completed() commits it under the output
    // name.
    files_ = ExportFiles::SingleFile(request_.output);
    plan.output = files_->partialFile();
    QString error;
    if (plan.overlay) {
        std::vector<ClipTelemetry> telemetry(sources.size());
        for (size_t i = 0; i < sources.size(); ++i) {
            // Only the recorder's AVI clips carry telemetry; a clip whose telemetry cannot
            // be read is exported without its lines.
            if (isAvi(sources[i].path))
                ReadClipTelemetry(sources[i].path.toStdString(), telemetry[i]);
        }
        // The overlay's picture size comes from the clip of the first piece, combining its front
        // and rear sizes for the layout.
        const ExportSource &first = sources[pieces.front().clip];
        const QSize size = ExportPictureSize(plan.layout, first.frontSize, first.rearSize);
        plan.overlayFile = work_.filePath(QStringLiteral("overlay.ass"));
        if (!writeText(
                plan.overlayFile,
                OverlaySubtitleDocument(size, OverlayEvents(pieces, telemetry, request_.speedUnit)),
                &error)) {
            message_ = error;
            return false;
        }
    }
    // A concat list is written only when a copy spans more than one piece.
    if (plan.copy && pieces.size() > 1) {
        plan.concatListFile = work_.filePath(QStringLiteral("pieces.ffconcat"));
        if (!writeText(plan.concatListFile, ConcatListDocument(sources, pieces), &error)) {
            message_ = error;
            return false;
        }
    }
    arguments_ = VideoExportArguments(sources, pieces, plan);
    return true;
}

bool VideoExportJob::start()
{
    // While a run exists, start is refused and the message is left unchanged.
    if (run_)
        return false;
    if (!prepare())
        return false;
    // Each line of the tool's output is fed to the reader, which knows the stretch's length, and
    // any percent it yields is emitted.
    progress_ = std::make_unique<ProgressPipeReader>(stretchSeconds_);
    run_ = new TRunConsoleAndCaptureThread(
        1, QString(), QStringList{FfmpegToolPath()} + arguments_,
        [this](TRunConsoleAndCaptureThread *sender, int) { completed(sender); },
        [this](TRunConsoleAndCaptureThread *, int, const QString &text) {
            if (const auto p = progress_->feed(text))
                emit progress(*p);
        },
        nullptr);
    return true;
}

void VideoExportJob::cancel()
{
    if (run_)
        run_->requestInterruption();
}

void VideoExportJob::completed(TRunConsoleAndCaptureThread *run)
{
    // Read before run_ is cleared; from here on running() is false, so handlers of finished see
    // the job as stopped.
    const ConsoleRunOutcome outcome = run->outcome;
    const QString output = run->allOutput;
    run_ = nullptr;
    succeeded_ = false;
    // An interruption outranks the exit status, and the partial file is discarded.
    if (outcome.interrupted) {
        files_->discard();
        message_ = QStringLiteral("The export was cancelled; nothing was kept.");
    } else if (const QString why = outcome.succeeded() ? files_->commit() : QString();
               !outcome.succeeded() || !why.isEmpty()) {
        message_ = ExportFailureMessage(outcome, run->commandLine.value(0), output,
                                        QFileInfo(request_.output).absolutePath(), why);
        files_->discard();
    } else {
        succeeded_ = true;
        message_ = QStringLiteral("Successfully saved");
    }
    // ended always goes out, for the destructor's loop; finished is held back while the job is
    // being destroyed.
    emit ended();
    if (!ending_)
        emit finished(succeeded_, message_);
}

} // namespace rovana
