#pragma once
#include "export/TRunConsoleAndCaptureThread.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

class QThread;

namespace rovana {

// One camera picture to read from the clip: its stream and the filter graph of its chain as
// the player runs it (empty: none).
struct PictureRead
{
    int stream = 0;
    QString filters;
};

// What to save: the pictures of the shown cameras at the clip's own resolution, at one
// position, arranged into one picture by `compose` (front and rear; a camera not read is a
// null image) and written as a PNG to `target`.
struct PictureSaveRequest
{
    QString clip;
    qint64 positionUs = 0;
    std::optional<PictureRead> front;
    std::optional<PictureRead> rear;
    std::function<QImage(const QImage &front, const QImage &rear)> compose;
    QString target;
};

// The ffmpeg arguments (without the program) that write each picture of `reads` at
// `positionUs` of the clip into the PNG file beside it, in one run: the picture shown at
// that time, a millisecond before it so that rounding never selects the next one.
QStringList PictureSaveArguments(const QString &clip, qint64 positionUs,
                                 const std::vector<std::pair<PictureRead, QString>> &reads);

// Saves the shown picture without holding up the thread that starts it: the tool reads the
// pictures through the console runner into a folder of the job's own, and they are composed
// and written on a worker thread. Saved only when the tool exited 0, every picture it was to
// write holds one, and the PNG was written whole (under a temporary name, then renamed);
// otherwise nothing is left at the target and the message says why, quoting the tool. Lives
// on a thread with an event loop.
class PictureSaveJob : public QObject
{
    Q_OBJECT
public:
    explicit PictureSaveJob(PictureSaveRequest request, QObject *parent = nullptr);
    ~PictureSaveJob() override;

    // False (with the reason in message()) when nothing can be read; finished() then does
    // not follow.
    bool start();
    bool running() const { return run_ || saver_; }
    QString message() const { return message_; }
    QStringList arguments() const { return arguments_; }

signals:
    void finished(bool saved, const QString &message);

private:
    void toolEnded(TRunConsoleAndCaptureThread *run);
    void saved(const QString &problem);

    PictureSaveRequest request_;
    QTemporaryDir work_;
    QStringList arguments_;
    QPointer<TRunConsoleAndCaptureThread> run_;
    QThread *saver_ = nullptr;
    QString saverProblem_; // written by the saver, read once it has finished
    QString message_;
    bool ending_ = false;
};

} // namespace rovana
