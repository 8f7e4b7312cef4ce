/*
 * Saves the camera pictures shown at one moment of a clip as one PNG without blocking the caller.
 * start builds ffmpeg arguments and launches a console run that writes each requested camera into
 * the job's temporary folder. The run's end reaches toolEnded, which on success passes decoding,
 * composing and writing to a worker thread; that thread's end reaches saved, which emits finished.
 * run_ and saver_ keep running() true through both stages. The destructor waits for both, and
 * ending_ stops reports while it does.
 */
#include "export/PictureSaveJob.h"

#include "export/ExportCommands.h"
#include "export/ExportOutcome.h"
#include "export/TRunConsoleAndCaptureThread.h"
#include "platform/ProgramDir.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QThread>
#include <algorithm>

namespace rovana {

QStringList PictureSaveArguments(const QString &clip, qint64 positionUs,
                                 const std::vector<std::pair<PictureRead, QString>> &reads)
{
    // The seek goes one millisecond back and is clamped at 0: 2,000,000 µs gives 1.999000, and 500
    // µs gives 0.
    const double seconds = std::max<qint64>(0, positionUs - 1000) / 1e6;
    // The progress options come first, before the input.
    QStringList args = ProgressPipeOptions();
    args << QStringLiteral("-ss") << QString::number(seconds, 'f', 6) << QStringLiteral("-i")
         << clip;
    for (const auto &[read, file] : reads) {
        // Each read is its own output: that stream of input 0, one frame, its filters if any, PNG
        // in image2 with -update 1, so a single fixed file name is written.
        args << QStringLiteral("-map") << QStringLiteral("0:%1").arg(read.stream)
             << QStringLiteral("-frames:v") << QStringLiteral("1");
        if (!read.filters.isEmpty())
            args << QStringLiteral("-vf") << read.filters;
        args << QStringLiteral("-c:v") << QStringLiteral("png") << QStringLiteral("-update")
             << QStringLiteral("1") << QStringLiteral("-f") << QStringLiteral("image2") << file;
    }
    // -y lets ffmpeg overwrite the output files without asking.
    args << QStringLiteral("-y");
    return args;
}

namespace {
QString frontFile(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("front.png"));
}
QString rearFile(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("rear.png"));
}

// Composes the pictures the tool wrote and writes the PNG whole; empty on success, else why
// not.
QString composeAndWrite(const PictureSaveRequest &request, const QString &front,
                        const QString &rear)
{
    // Only the requested cameras are loaded; a requested picture that is missing or unreadable
    // fails the save.
    const QImage frontPicture = request.front ? QImage(front) : QImage();
    const QImage rearPicture = request.rear ? QImage(rear) : QImage();
    if ((request.front && frontPicture.isNull()) || (request.rear && rearPicture.isNull()))
        return QStringLiteral("the ffmpeg tool gave no picture");
    const QImage picture = request.compose ? request.compose(frontPicture, rearPicture)
                                           : (frontPicture.isNull() ? rearPicture : frontPicture);
    if (picture.isNull())
        return QStringLiteral("the pictures could not be put together");
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(picture))
        return QStringLiteral("the picture could not be compressed");
    QSaveFile file(request.target);
    // QSaveFile writes to a temporary file and renames it only on commit, so a short write never
    // replaces the target.
    if (file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit())
        return {};
    // The file's own text can be "Unknown error" for a full disk: the disk says better.
    QString why = DiskProblemOf(QFileInfo(request.target).absolutePath());
    if (why.isEmpty())
        why = file.errorString();
    // Cancelling throws away the temporary file, so nothing is left at the target on failure.
    file.cancelWriting();
    return why;
}
} // namespace

PictureSaveJob::PictureSaveJob(PictureSaveRequest request, QObject *parent)
    : QObject(parent), request_(std::move(request))
{
}

PictureSaveJob::~PictureSaveJob()
{
    // This is set first so that the run's last callback, handled while waiting below, emits
    // nothing from an object being destroyed.
    ending_ = true;
    if (run_) {
        // The run's last callback comes to this thread: wait for it, so that the tool is gone.
        run_->requestInterruption();
        // run_ is cleared by toolEnded, so events are processed until the run's end callback
        // arrives.
        while (run_)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (saver_) {
        saver_->wait();
        delete saver_;
    }
}

bool PictureSaveJob::start()
{
    // A second start while the tool or the saver is busy is refused, and no message is set.
    if (running())
        return false;
    if (!request_.front && !request_.rear) {
        message_ = QStringLiteral("There is no picture to save.");
        return false;
    }
    if (!work_.isValid()) {
        message_ = QStringLiteral("No temporary folder: %1").arg(work_.errorString());
        return false;
    }
    std::vector<std::pair<PictureRead, QString>> reads;
    if (request_.front)
        reads.emplace_back(*request_.front, frontFile(work_));
    if (request_.rear)
        reads.emplace_back(*request_.rear, rearFile(work_));
    arguments_ = PictureSaveArguments(request_.clip, request_.positionUs, reads);
    // The run gets id 1, and its end callback is the path that clears run_ and leads to finished.
    run_ = new TRunConsoleAndCaptureThread(
        1, QString(), QStringList{FfmpegToolPath()} + arguments_,
        [this](TRunConsoleAndCaptureThread *sender, int) { toolEnded(sender); }, nullptr, nullptr);
    return true;
}

void PictureSaveJob::toolEnded(TRunConsoleAndCaptureThread *run)
{
    // The outcome is copied before run_ is cleared, so it is read from the run that just ended.
    const ConsoleRunOutcome outcome = run->outcome;
    // Clearing run_ before checking ending_ lets the destructor's wait loop end.
    run_ = nullptr;
    if (ending_)
        return;
    if (!outcome.succeeded()) {
        // The failure message quotes the program, the tool's whole output and the target's folder.
        message_ = ExportFailureMessage(outcome, run->commandLine.value(0), run->allOutput,
                                        QFileInfo(request_.target).absolutePath());
        emit finished(false, message_);
        return;
    }
    // Decoding, putting together and compressing a large picture take a moment: not here.
    const QString front = frontFile(work_), rear = rearFile(work_);
    saver_ = QThread::create(
        [this, front, rear] { saverProblem_ = composeAndWrite(request_, front, rear); });
    // With this object as context, saved runs on this object's thread, not on the worker.
    connect(saver_, &QThread::finished, this, [this] { saved(saverProblem_); });
    saver_->start();
}

void PictureSaveJob::saved(const QString &problem)
{
    // The thread is deleted later because this runs from its own finished signal.
    saver_->deleteLater();
    saver_ = nullptr;
    if (problem.isEmpty()) {
        // On success the message is the saved file's path.
        message_ = request_.target;
        emit finished(true, message_);
        return;
    }
    message_ = QStringLiteral("The export failed: %1.").arg(problem);
    emit finished(false, message_);
}

} // namespace rovana
