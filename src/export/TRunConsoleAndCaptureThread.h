#pragma once
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>

namespace rovana {

class TRunConsoleAndCaptureThread;

// How a run ended, read by the owner in its callbacks.
struct ConsoleRunOutcome
{
    bool started = false;     // the child process was started
    QString startError;       // why it was not (empty when nothing was to be started)
    bool crashed = false;     // ended by a signal rather than by exiting
    int exitCode = -1;        // the child's exit status when it exited
    bool interrupted = false; // the owner asked the run to end and the child was killed

    bool succeeded() const { return started && !crashed && !interrupted && exitCode == 0; }
};

// Runs one console program on a worker thread of its own, its standard output and standard
// error merged on one pipe, and reports each read, the whole output and the end through
// three callbacks that run on the thread that created the run (the user-interface thread)
// while the worker waits for them to return.
//
// The program is started from an argument list, never through a shell:
//   applicationName and commandLine both set: program applicationName, arguments commandLine;
//   only commandLine set: program commandLine[0], arguments the rest;
//   only applicationName set: that program without arguments; neither: nothing is started.
// The child reads an empty standard input and is killed if the worker thread goes away.
//
// The run starts in the constructor and deletes itself when its thread has finished, so the
// owner forgets it in onComplete (the last call it makes).
class TRunConsoleAndCaptureThread final : public QThread
{
    Q_OBJECT
public:
    using CompleteCallback = std::function<void(TRunConsoleAndCaptureThread *sender, int runId)>;
    using DataCallback =
        std::function<void(TRunConsoleAndCaptureThread *sender, int runId, const QString &text)>;

    TRunConsoleAndCaptureThread(int runId, const QString &applicationName,
                                const QStringList &commandLine, CompleteCallback onComplete,
                                DataCallback onCurrentData, DataCallback onAllData,
                                QObject *parent = nullptr);
    ~TRunConsoleAndCaptureThread() override;

    const int runId;
    const QString applicationName;
    const QStringList commandLine;
    // Written by the worker; safe to read in the callbacks (the worker waits meanwhile).
    QString currentChunk;
    QString allOutput;
    ConsoleRunOutcome outcome;

    const CompleteCallback onComplete;
    const DataCallback onCurrentData;
    const DataCallback onAllData;

protected:
    void run() override;

private:
    void runChild();
    void callOnOwnerThread(const std::function<void()> &call);
};

} // namespace rovana
