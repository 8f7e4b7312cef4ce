// The console runner with small real child processes.
#include "export/TRunConsoleAndCaptureThread.h"
#include "platform/FileNameBytes.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rovana;

namespace {

// What one run reported, copied inside the callbacks (the run frees itself afterwards).
struct Report
{
    // Every text the data callback received, in order; joined, they should equal the whole output.
    QStringList chunks;
    QStringList allData;
    int completions = 0;
    int completedId = 0;
    // Copied from the sender at completion, as are allOutput and completedId.
    ConsoleRunOutcome outcome;
    QString allOutput;
    bool offThread = false; // a callback ran on another thread than the test's
    // Back-to-back data calls collapse into one "data" entry, so the list shows the phases: data,
    // then the whole output, then completion.
    QStringList order;      // "data", "all", "complete"
};

// Starts a run and spins a local event loop until the completion callback quits it, or until a 60
// s guard fails the test. The callbacks capture report and loop by reference.
Report runAndWait(const QString &applicationName, const QStringList &commandLine, int id = 7)
{
    Report report;
    QEventLoop loop;
    // The tests expect every callback to run on the thread that owns the application; any other
    // thread sets offThread.
    auto onThread = [&report] {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            report.offThread = true;
    };
    new TRunConsoleAndCaptureThread(
        id, applicationName, commandLine,
        [&](TRunConsoleAndCaptureThread *sender, int runId) {
            onThread();
            report.completions += 1;
            report.completedId = runId;
            report.outcome = sender->outcome;
            report.allOutput = sender->allOutput;
            report.order << "complete";
            loop.quit();
        },
        [&](TRunConsoleAndCaptureThread *sender, int, const QString &text) {
            onThread();
            // The text handed to the data callback must equal the sender's currentChunk at that
            // moment.
            EXPECT_EQ(text, sender->currentChunk);
            report.chunks << text;
            if (report.order.isEmpty() || report.order.last() != "data")
                report.order << "data";
        },
        [&](TRunConsoleAndCaptureThread *, int, const QString &text) {
            onThread();
            report.allData << text;
            report.order << "all";
        });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
        ADD_FAILURE() << "run did not complete";
        loop.quit();
    });
    guard.start(60000);
    loop.exec();
    return report;
}

QString sh(const char *script)
{
    return QString::fromUtf8(script);
}

} // namespace

TEST(ConsoleRunner, PrintfDeliversChunksThenWholeOutputThenCompletion)
{
    // With an empty application name, the first list item names the program.
    const Report r = runAndWait(QString(), {"printf", "hello %s\\n", "world"}, 5);
    EXPECT_FALSE(r.offThread);
    EXPECT_EQ(r.chunks.join(QString()), QString("hello world\n"));
    EXPECT_EQ(r.allData, QStringList{"hello world\n"});
    EXPECT_EQ(r.order, (QStringList{"data", "all", "complete"}));
    EXPECT_EQ(r.completions, 1);
    EXPECT_EQ(r.completedId, 5);
    EXPECT_TRUE(r.outcome.succeeded());
}

TEST(ConsoleRunner, ApplicationNameWithArgumentListNeedsNoShell)
{
    // Shell characters reach the program as they are: nothing in them is run.
    QTemporaryDir dir;
    const QString marker = dir.path() + "/ran";
    const QString text = "$(touch " + marker + "); `touch " + marker + "` a b";
    // printf repeats its "%s|" format for each argument, giving the text, a bar, then "two words"
    // and a bar.
    const Report r = runAndWait("printf", {"%s|", text, "two words"});
    EXPECT_EQ(r.allOutput, text + "|two words|");
    // The marker file would appear only if a shell had expanded the $(...) or backtick parts.
    EXPECT_FALSE(QFile::exists(marker));
}

// A clip whose name is not UTF-8 reaches the child program as that very file, whatever its
// argument looks like; other such arguments arrive in their displayed form.
TEST(ConsoleRunner, FilesNamedWithUndecodableBytesReachTheChild)
{
    QTemporaryDir dir;
    const QByteArray raw = QFile::encodeName(dir.path()) + "/\xff\xfe clip.avi";
    // The file is made with the POSIX call so that its name holds exactly these bytes.
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "clip bytes", 10), 10);
    ::close(fd);
    // PathFromBytes turns the raw bytes into the QString form the program uses for paths.
    const QString clip = PathFromBytes(raw);

    const Report cat = runAndWait("cat", {clip});
    EXPECT_TRUE(cat.outcome.succeeded()) << cat.allOutput.toStdString();
    EXPECT_EQ(cat.allOutput, "clip bytes");
    const Report twice = runAndWait("cat", {clip, clip}); // each file its own descriptor
    EXPECT_EQ(twice.allOutput, "clip bytesclip bytes");

    const Report echo = runAndWait("printf", {"%s", PathFromBytes("out_\xff.bmp")});
    EXPECT_EQ(echo.allOutput, QString::fromUtf8("out_\xef\xbf\xbd.bmp"));
    ::unlink(raw.constData()); // QTemporaryDir cannot name it
}

TEST(ConsoleRunner, ExitStatusIsHandedBack)
{
    // The error output is captured along with the exit code.
    const Report r = runAndWait(QString(), {"sh", "-c", sh("echo failing >&2; exit 3")});
    EXPECT_TRUE(r.outcome.started);
    EXPECT_FALSE(r.outcome.crashed);
    EXPECT_EQ(r.outcome.exitCode, 3);
    EXPECT_FALSE(r.outcome.succeeded());
    EXPECT_EQ(r.allData, QStringList{"failing\n"});
    EXPECT_EQ(r.completions, 1);

    // The shell sends SIGKILL to itself, so the outcome is a crash rather than an exit code.
    const Report killed = runAndWait(QString(), {"sh", "-c", sh("kill -9 $$")});
    EXPECT_TRUE(killed.outcome.crashed);
    EXPECT_FALSE(killed.outcome.succeeded());
}

TEST(ConsoleRunner, NothingToRunOrMissingProgramOnlyCompletes)
{
    // A program that cannot be started sets a start error and brings only the completion callback.
    const Report missing = runAndWait(QString(), {"/nonexistent/rovana-no-such-tool", "-x"});
    EXPECT_FALSE(missing.outcome.started);
    EXPECT_FALSE(missing.outcome.startError.isEmpty());
    EXPECT_EQ(missing.order, QStringList{"complete"});

    // An empty command line starts nothing, and its start error stays empty.
    const Report none = runAndWait(QString(), {});
    EXPECT_FALSE(none.outcome.started);
    EXPECT_TRUE(none.outcome.startError.isEmpty());
    EXPECT_EQ(none.order, QStringList{"complete"});

    const Report silent = runAndWait("true", {});
    EXPECT_TRUE(silent.outcome.succeeded());
    EXPECT_EQ(silent.order, QStringList{"complete"}); // no output: no whole-output call
}

TEST(ConsoleRunner, OutputLargerThanThePipeArrivesWholeAndInOrder)
{
    // 20000 numbered lines (about 190 KB): far beyond a pipe's 64 KB buffer.
    const Report r = runAndWait(QString(), {"seq", "-w", "1", "20000"});
    const QStringList lines = r.allOutput.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 20000);
    for (int i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].toInt(), i + 1);
    // The chunks, joined, must rebuild the whole output, and the whole-output callback comes
    // exactly once.
    EXPECT_EQ(r.chunks.join(QString()), r.allOutput);
    ASSERT_EQ(r.allData.size(), 1);
    EXPECT_EQ(r.allData.first(), r.allOutput);
}

TEST(ConsoleRunner, StandardErrorAndOutputShareOnePipeInOrder)
{
    const Report r = runAndWait(
        QString(), {"sh", "-c", sh("for i in 1 2 3 4 5 6; do echo out$i; echo err$i >&2; done")});
    // Both streams go through one pipe, so out and err lines keep the order in which the child
    // wrote them.
    EXPECT_EQ(r.allOutput, QString("out1\nerr1\nout2\nerr2\nout3\nerr3\nout4\nerr4\nout5\nerr5\n"
                                   "out6\nerr6\n"));
}

TEST(ConsoleRunner, CarriageReturnPairsReducedOnlyWithinOneRead)
{
    // The first pair is written in one go; the second is split: the child waits on a FIFO
    // that the test opens only after the first part has been delivered.
    QTemporaryDir dir;
    const QByteArray gate = (dir.path() + "/gate").toLocal8Bit();
    ASSERT_EQ(::mkfifo(gate.constData(), 0600), 0);
    Report report;
    QEventLoop loop;
    // Opening the FIFO for writing blocks until the child opens it for reading. The newline
    // written then lets the child's read return.
    auto openGate = [&] {
        const int fd = ::open(gate.constData(), O_WRONLY);
        if (fd >= 0) {
            (void)!::write(fd, "\n", 1);
            ::close(fd);
        }
    };
    new TRunConsoleAndCaptureThread(
        1, QString(),
        {"sh", "-c",
         "printf 'a\\r\\rb\\r'; read x < '" + QString::fromLocal8Bit(gate) + "'; printf '\\rc'"},
        [&](TRunConsoleAndCaptureThread *sender, int) {
            report.allOutput = sender->allOutput;
            loop.quit();
        },
        [&](TRunConsoleAndCaptureThread *, int, const QString &text) {
            report.chunks << text;
            // The first read "a\r\rb\r" arrives reduced to "a\rb\r". Only then is the gate opened,
            // so "\rc" comes in a later read, and the pair split across reads stays as "\r\r" in
            // the final output.
            if (report.chunks.join(QString()) == "a\rb\r")
                openGate();
        },
        nullptr);
    loop.exec();
    EXPECT_EQ(report.allOutput, QString("a\rb\r\rc"));
}
