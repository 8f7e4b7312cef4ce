#include "export/TRunConsoleAndCaptureThread.h"

#include "export/ConsoleOutput.h"
#include "platform/ChildFileArguments.h"

#include <QProcess>
#include <csignal>
#include <sys/prctl.h>

namespace rovana {
namespace {
// How long a wait for output may last before the worker looks at an end request again.
constexpr int pollMilliseconds = 50;
} // namespace

TRunConsoleAndCaptureThread::TRunConsoleAndCaptureThread(int runId, const QString &applicationName,
                                                         const QStringList &commandLine,
                                                         CompleteCallback onComplete,
                                                         DataCallback onCurrentData,
                                                         DataCallback onAllData, QObject *parent)
    : QThread(parent), runId(runId), applicationName(applicationName), commandLine(commandLine),
      onComplete(std::move(onComplete)), onCurrentData(std::move(onCurrentData)),
      onAllData(std::move(onAllData))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

TRunConsoleAndCaptureThread::~TRunConsoleAndCaptureThread()
{
    // Only reached after the thread has finished (deleteLater on finished) or when an owner
    // tears down early: never leave the worker running on a freed object.
    requestInterruption();
    wait();
}

void TRunConsoleAndCaptureThread::callOnOwnerThread(const std::function<void()> &call)
{
    // The run object lives on the thread that created it; a blocking queued call makes the
    // worker wait until the owner's event loop has run the callback.
    QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
}

void TRunConsoleAndCaptureThread::runChild()
{
    QString program;
    QStringList arguments;
    if (!applicationName.isEmpty()) {
        program = applicationName;
        arguments = commandLine;
    } else if (!commandLine.isEmpty()) {
        program = commandLine.first();
        arguments = commandLine.mid(1);
    }
    if (program.isEmpty())
        return;

    // Clip names that are not UTF-8 reach the child as the files themselves.
    const ChildFileArguments passed(arguments);
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setStandardInputFile(QProcess::nullDevice());
    // A child must not outlive the viewer: it is killed when this worker thread ends.
    child.setChildProcessModifier([&passed] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        passed.keepInChild();
    });
    child.start(program, passed.arguments(), QIODevice::ReadOnly);
    if (!child.waitForStarted(-1)) {
        outcome.startError = child.errorString();
        return;
    }
    outcome.started = true;

    ConsoleOutputAssembler assembler;
    auto deliver = [&] {
        const QByteArray read = child.readAll();
        if (read.isEmpty())
            return;
        currentChunk = assembler.feed(read);
        allOutput += currentChunk;
        if (!isInterruptionRequested() && onCurrentData)
            callOnOwnerThread([this] { onCurrentData(this, runId, currentChunk); });
    };

    for (;;) {
        if (isInterruptionRequested()) {
            child.kill();
            child.waitForFinished(-1);
            outcome.interrupted = true;
            break;
        }
        // Returns at once when output arrives or the child ends; the state is read before
        // the pipe is drained so the child's last words are still delivered.
        if (!child.waitForReadyRead(pollMilliseconds) && child.state() != QProcess::NotRunning)
            child.waitForFinished(pollMilliseconds); // the child may have closed its output
        const bool ended = child.state() == QProcess::NotRunning;
        deliver();
        if (ended) {
            deliver();
            break;
        }
    }
    outcome.crashed = child.exitStatus() == QProcess::CrashExit;
    outcome.exitCode = outcome.crashed ? -1 : child.exitCode();
}

void TRunConsoleAndCaptureThread::run()
{
    runChild();
    if (!isInterruptionRequested() && !allOutput.isEmpty() && onAllData)
        callOnOwnerThread([this] { onAllData(this, runId, allOutput); });
    if (onComplete)
        callOnOwnerThread([this] { onComplete(this, runId); });
}

} // namespace rovana
