/*
 * Runs the export buttons. Each click checks the current clip, asks for a folder or file,
 * remembers the choice in the settings file, and starts ffmpeg as a console run whose bookkeeping
 * lives in runState_, keyed by the run. The run's callbacks arrive on this thread: data chunks
 * drive the progress label, and both end callbacks go through reportEnd(), which judges the files
 * once and shows the result. EndAllRuns() interrupts every run and waits until all of them have
 * ended.
 */
#include "export/ExportSession.h"

#include "export/ConsoleOutput.h"
#include "export/ExportCommands.h"
#include "export/ExportMedia.h"
#include "export/ExportOutcome.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/ProgramDir.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

namespace rovana {
namespace {
const QString noSelectedFile = QStringLiteral("There is no selected file!");
const QString successfullySaved = QStringLiteral("Successfully saved");

QString folderDialog(QWidget *parent, const QString &start)
{
    // An empty result means the dialog was cancelled, and the export then ends quietly.
    return QFileDialog::getExistingDirectory(parent, QString(), start);
}

QString saveDialog(QWidget *parent, const QString &start, const QString &fileName)
{
    QFileDialog dialog(parent, QStringLiteral("Save your clip"), start,
                       QStringLiteral("AVI file (*.avi)"));
    // The desktop's own dialog refuses a name typed into a folder that does not exist; Qt's
    // returns it, and the export then asks whether to create the folder.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Overwriting is not confirmed here, because the target is replaced only once the export has
    // succeeded.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
} // namespace

ExportSession::ExportSession(QLabel *lblMessage, std::function<QString()> currentClipPath,
                             QWidget *dialogParent, QObject *parent)
    : QObject(parent), lblMessage_(lblMessage), currentClipPath_(std::move(currentClipPath)),
      dialogParent_(dialogParent)
{
    chooseFolder = [this](const QString &start) { return folderDialog(dialogParent_, start); };
    chooseSaveFile = [this](const QString &start, const QString &fileName) {
        return saveDialog(dialogParent_, start, fileName);
    };
}

ExportSession::~ExportSession()
{
    // Interrupts and waits for every run still going, so no run outlives the session.
    EndAllRuns();
}

QString ExportSession::defaultFolder()
{
    return QStringLiteral("/");
}

void ExportSession::btnImgSaveFrontClick()
{
    GuardHandler([this] { exportStillPictures(true); });
}

void ExportSession::btnImgSaveRearClick()
{
    GuardHandler([this] { exportStillPictures(false); });
}

void ExportSession::btnSaveRearClick()
{
    GuardHandler([this] { exportRearClip(); });
}

bool ExportSession::refuseClip(const QString &clipPath, bool needsKnownKind)
{
    if (clipPath.isEmpty()) {
        ShowMessage(noSelectedFile);
        return true;
    }
    if (needsKnownKind && ClipKindOf(clipPath) == ClipKind::Other) {
        ShowMessage(QStringLiteral("Only AVI and MP4 clips can be exported: %1").arg(clipPath));
        return true;
    }
    return false;
}

bool ExportSession::ensureFolder(const QString &folder)
{
    // An existing folder needs no question. Otherwise the user decides whether to create it, and
    // mkpath makes any missing parents as well.
    if (QFileInfo(folder).isDir())
        return true;
    if (!AskYesNo(QStringLiteral("The folder %1 does not exist. Create it?").arg(folder)))
        return false;
    if (QDir().mkpath(folder))
        return true;
    ShowError(QStringLiteral("The folder %1 could not be created.").arg(folder));
    return false;
}

void ExportSession::exportStillPictures(bool front)
{
    // Read at the click: a clip opened later does not change this export.
    const QString clip = currentClipPath_ ? currentClipPath_() : QString();
    if (refuseClip(clip, true))
        return;
    QDir(ProgramDir()).mkdir(QStringLiteral("images"));

    QString folder;
    // The remembered folder is offered only when the settings file exists; otherwise the dialog
    // starts from an empty folder.
    if (ConfIniExists())
        folder = ReadString(ConfIniPath(), QStringLiteral("IMGSAVE"), QStringLiteral("DIR"),
                            defaultFolder());
    const QString chosen = chooseFolder ? chooseFolder(folder) : QString();
    if (chosen.isEmpty() || !ensureFolder(chosen))
        return;
    // The choice is saved before the run starts, so it is offered next time even if the export
    // fails.
    WriteString(ConfIniPath(), QStringLiteral("IMGSAVE"), QStringLiteral("DIR"), chosen);

    const int stream = front ? *FrontStreamIndex(clip) : rearStreamIndex;
    const QString prefix = front ? QStringLiteral("FRONT_") : QStringLiteral("REAR_");
    if (lblMessage_)
        lblMessage_->setText(StillPicturesProgressText(std::nullopt));
    // The snapshot is taken before the tool starts, so pictures from earlier exports stay out of
    // writtenPictures(). Its prefix matches the names escapedPattern builds, for example FRONT_A1_
    // followed by digits and .bmp.
    auto files = ExportFiles::NumberedPictures(
        chosen, prefix + ClipBaseName(clip) + QLatin1Char('_'), QStringLiteral(".bmp"));
    // The clip's length from its headers: the tool's progress lines give only the time done.
    const double clipSeconds = MediaSeconds(clip);
    StartConsoleRun(
        QStringList{FfmpegToolPath()} + StillPicturesArguments(clip, stream, chosen, prefix), true);
    // StartConsoleRun appended the new run last, so consoleRuns.last() is this run; its state gets
    // the files and a progress reader primed with the clip's length.
    RunState &state = runState_[consoleRuns.last()];
    state.files = files;
    state.progress.emplace(clipSeconds);
}

void ExportSession::exportRearClip()
{
    const QString clip = currentClipPath_ ? currentClipPath_() : QString();
    if (refuseClip(clip, true))
        return;
    if (ConfIniExists())
        rearClipDir = ReadString(ConfIniPath(), QStringLiteral("SAVE"), QStringLiteral("DIR"),
                                 defaultFolder());
    // Offers Rear.avi inside the remembered folder, or as a bare name when no folder is
    // remembered.
    const QString offered = rearClipDir.isEmpty()
                                ? QStringLiteral("Rear.avi")
                                : JoinFolderFile(rearClipDir, QStringLiteral("Rear.avi"));
    QString target = chooseSaveFile ? chooseSaveFile(rearClipDir, offered) : QString();
    if (target.isEmpty())
        return;
    // A name typed without a suffix gets .avi, while a name with any other suffix is kept as
    // typed.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".avi");
    if (!ensureFolder(QFileInfo(target).absolutePath()))
        return;
    QString targetFolder = QFileInfo(target).absolutePath();
    // The folder is stored with a trailing slash, so /out is saved as /out/.
    if (!targetFolder.endsWith(QLatin1Char('/')))
        targetFolder += QLatin1Char('/');
    WriteString(ConfIniPath(), QStringLiteral("SAVE"), QStringLiteral("DIR"), targetFolder);
    // Written under a hidden name and put in place once it holds pictures.
    const ExportFiles files = ExportFiles::SingleFile(target);
    StartConsoleRun(QStringList{FfmpegToolPath()} + RearClipArguments(clip, files.partialFile()),
                    false);
    runState_[consoleRuns.last()].files = files;
}

TRunConsoleAndCaptureThread *ExportSession::StartConsoleRun(const QStringList &commandLine,
                                                            bool showsProgress)
{
    // Runs already destroyed leave null entries in started_, and these are dropped before the new
    // run is added.
    started_.removeAll(nullptr);
    consoleRunCount += 1;
    // The worker's callbacks are queued to this thread, so the bookkeeping below is in place
    // before the first of them runs.
    auto *run = new TRunConsoleAndCaptureThread(
        consoleRunCount, QString(), commandLine,
        [this](TRunConsoleAndCaptureThread *sender, int runId) {
            SpecificInstanceThreadComplete(sender, runId);
        },
        [this](TRunConsoleAndCaptureThread *sender, int runId, const QString &text) {
            SpecificInstanceThreadCurrentData(sender, runId, text);
        },
        [this](TRunConsoleAndCaptureThread *sender, int runId, const QString &text) {
            SpecificInstanceThreadAllData(sender, runId, text);
        });
    RunState state;
    state.showsProgress = showsProgress;
    runState_.insert(run, state);
    consoleRuns.append(run);
    started_.append(run);
    return run;
}

void ExportSession::SpecificInstanceThreadCurrentData(TRunConsoleAndCaptureThread *sender,
                                                      int runId, const QString &text)
{
    auto it = runState_.find(sender);
    // Chunks are ignored for unknown runs, runs without a progress reader, and runs already
    // reported, so a late chunk cannot refill the cleared label.
    if (it == runState_.end() || !it->showsProgress || !it->progress || it->reported)
        return;
    const auto percent = it->progress->feed(text);
    // When the reader yields no percent, the label and the signal are left alone.
    if (!percent)
        return;
    if (lblMessage_)
        lblMessage_->setText(StillPicturesProgressText(percent));
    emit exportProgress(runId, *percent);
}

void ExportSession::SpecificInstanceThreadAllData(TRunConsoleAndCaptureThread *sender, int,
                                                  const QString &)
{
    // All of the output has been collected at this point, so the failure message can quote it in
    // full.
    reportEnd(sender);
}

void ExportSession::SpecificInstanceThreadComplete(TRunConsoleAndCaptureThread *sender, int runId)
{
    // A run that wrote nothing (or could not start) is reported here.
    reportEnd(sender);
    // Read before the state is removed below, since consoleRunEnded carries this value.
    const bool succeeded = runState_.value(sender).succeeded;
    consoleRunCount -= 1;
    // Every entry of the finished run is removed, walking from the end so the indices stay valid.
    for (qsizetype i = consoleRuns.size() - 1; i >= 0; --i) {
        if (consoleRuns.at(i) == sender)
            consoleRuns.removeAt(i);
    }
    runState_.remove(sender);
    // Emitted after the run has left consoleRuns, so EndAllRuns() sees an empty list once the last
    // run ends.
    emit consoleRunEnded(runId, succeeded);
}

void ExportSession::reportEnd(TRunConsoleAndCaptureThread *run)
{
    auto it = runState_.find(run);
    // Both end callbacks call this function, and the reported flag makes the second call do
    // nothing.
    if (it == runState_.end() || it->reported)
        return;
    it->reported = true;
    if (lblMessage_)
        lblMessage_->clear();
    const ConsoleRunOutcome &outcome = run->outcome;
    // Saved only when the tool exited 0 and the files hold pictures; otherwise whatever
    // this export wrote goes.
    const QString filesProblem = outcome.succeeded() && it->files ? it->files->commit() : QString();
    QString failure;
    if (!outcome.succeeded() || !filesProblem.isEmpty())
        failure = ExportFailureMessage(outcome, run->commandLine.value(0), run->allOutput,
                                       it->files ? it->files->folder() : QString(), filesProblem);
    it->succeeded = failure.isEmpty();
    // On failure, whatever this export wrote is removed, including a single file's partial copy.
    if (!failure.isEmpty() && it->files)
        it->files->discard();
    // During EndAllRuns() or after an interruption, the files are still judged and cleaned up, but
    // no dialog is shown.
    if (ending_ || outcome.interrupted)
        return;
    if (failure.isEmpty())
        ShowMessage(successfullySaved);
    else
        ShowError(failure);
}

void ExportSession::EndAllRuns()
{
    ending_ = true;
    for (TRunConsoleAndCaptureThread *run : std::as_const(consoleRuns))
        run->requestInterruption();
    if (!consoleRuns.isEmpty()) {
        // Each run's last callback is queued here; run them until every run has reported.
        QEventLoop loop;
        // The loop quits on the consoleRunEnded that leaves consoleRuns empty; earlier ends only
        // keep the loop processing callbacks.
        connect(this, &ExportSession::consoleRunEnded, &loop, [this, &loop] {
            if (consoleRuns.isEmpty())
                loop.quit();
        });
        loop.exec();
    }
    // A QPointer turns a destroyed run into null, so only runs still alive are waited on.
    for (const QPointer<TRunConsoleAndCaptureThread> &run : std::as_const(started_)) {
        if (run)
            run->wait();
    }
    started_.clear();
    // Reset so that later runs show their results again.
    ending_ = false;
}

} // namespace rovana
