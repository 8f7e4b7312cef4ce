#pragma once
#include "export/ExportOutcome.h"
#include "export/ExportProgress.h"
#include "export/ProgressPipeReader.h"
#include "export/TRunConsoleAndCaptureThread.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QWidget;

namespace rovana {

// What the main window keeps for the exports: the console runs under way and the three
// export handlers with their dialogs, settings and messages. The window connects its
// buttons (or menu entries) to the btn...Click handlers and calls EndAllRuns before it
// goes away.
class ExportSession : public QObject
{
    Q_OBJECT
public:
    // lblMessage: the progress text; currentClipPath: the clip last opened in the player
    // (empty before the first open); dialogParent: owner of the folder and save dialogs.
    ExportSession(QLabel *lblMessage, std::function<QString()> currentClipPath,
                  QWidget *dialogParent, QObject *parent = nullptr);
    ~ExportSession() override;

    // Runs under way, in the order they were started, and their number.
    QList<TRunConsoleAndCaptureThread *> consoleRuns;
    int consoleRunCount = 0;
    // The folder the rear-clip save dialog offers ([SAVE] DIR once the settings file exists).
    QString rearClipDir;

    // The dialogs, replaceable (tests). Each returns the chosen path, or empty on Cancel.
    // chooseFolder(start folder); chooseSaveFile(start folder, offered file name).
    std::function<QString(const QString &)> chooseFolder;
    std::function<QString(const QString &, const QString &)> chooseSaveFile;

    // Still pictures of the front or rear picture, one per second, into a chosen folder.
    void btnImgSaveFrontClick();
    void btnImgSaveRearClick();
    // The rear picture stream copied unchanged into a chosen AVI file.
    void btnSaveRearClick();

    // Starts one console run (program and arguments): its id is the new consoleRunCount.
    TRunConsoleAndCaptureThread *StartConsoleRun(const QStringList &commandLine,
                                                 bool showsProgress = false);

    // The run callbacks (on this object's thread, while the run's worker waits).
    void SpecificInstanceThreadComplete(TRunConsoleAndCaptureThread *sender, int runId);
    void SpecificInstanceThreadCurrentData(TRunConsoleAndCaptureThread *sender, int runId,
                                           const QString &text);
    void SpecificInstanceThreadAllData(TRunConsoleAndCaptureThread *sender, int runId,
                                       const QString &text);

    // At program exit: asks every run to end, kills their tools, and returns when all
    // worker threads have finished, so no child process is left behind. No messages.
    void EndAllRuns();

    // The folder offered before anything was remembered.
    static QString defaultFolder();

signals:
    // A run has completed and left consoleRuns.
    void consoleRunEnded(int runId, bool succeeded);
    // A still-picture export has got further (percent of the clip, from the tool's progress
    // lines).
    void exportProgress(int runId, int percent);

private:
    struct RunState
    {
        bool showsProgress = false;
        bool reported = false;
        bool succeeded = false;
        // How far the tool has got, from its -progress lines against the clip's length.
        std::optional<ProgressPipeReader> progress;
        // What the export writes; judged and, on failure, removed at its end.
        std::optional<ExportFiles> files;
    };

    void exportStillPictures(bool front);
    void exportRearClip();
    bool refuseClip(const QString &clipPath, bool needsKnownKind);
    bool ensureFolder(const QString &folder);
    void reportEnd(TRunConsoleAndCaptureThread *run);

    QLabel *lblMessage_;
    std::function<QString()> currentClipPath_;
    QPointer<QWidget> dialogParent_;
    QHash<TRunConsoleAndCaptureThread *, RunState> runState_;
    QList<QPointer<TRunConsoleAndCaptureThread>> started_;
    bool ending_ = false;
};

} // namespace rovana
