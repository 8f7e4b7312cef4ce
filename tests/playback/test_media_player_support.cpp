/*
 * Builds the shared test clips with the ffmpeg command-line tool and provides waiting helpers for
 * the player tests. mediaClips creates every clip on its first call; each goes through makeClip,
 * which skips a clip already on disk and otherwise writes it under a per-process name before
 * renaming it into place. runFfmpeg records a test failure, with ffmpeg's merged output, when a
 * run fails. threadCount and threadNames read the Linux /proc task listing; the three wait helpers
 * keep Qt events flowing until their condition holds or a deadline measured from their own start
 * passes.
 */
#include "test_media_player_support.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rovana::testing {

bool runFfmpeg(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ffmpeg"), QStringList{"-y", "-v", "error"} + args);
    // A run that is still going after 120000 ms, crashes or exits nonzero counts as failed;
    // ADD_FAILURE marks the test failed without ending it, so the caller acts on the false result.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode()) {
        ADD_FAILURE() << "ffmpeg failed: " << p.readAll().toStdString();
        return false;
    }
    return true;
}

namespace {

// Input 0 is a test pattern, input 1 a sine tone, input 2 (rear only) a second pattern; the -map
// order fixes the output streams as front video 0, audio 1, rear 2. The output path is left for
// makeClip to append.
QStringList aviArgs(int seconds, bool rear)
{
    const QString d = QString::number(seconds);
    QStringList a{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=" + d,
                  "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + d};
    if (rear)
        a << "-f"
          << "lavfi"
          << "-i"
          << "testsrc=size=320x240:rate=25:duration=" + d;
    a << "-map"
      << "0:v"
      << "-map"
      << "1:a";
    if (rear)
        a << "-map"
          << "2:v";
    a << "-c:v"
      << "mjpeg"
      << "-q:v"
      << "3"
      << "-c:a"
      << "pcm_s16le"
      << "-ac"
      << "2";
    return a;
}

// Makes `path` with ffmpeg unless an earlier test process made it: written under a name of
// this process, then renamed, so parallel test processes never see half a clip.
void makeClip(const QString &path, QStringList args)
{
    if (QFileInfo::exists(path))
        return;
    // For example "dir/front.avi" in process 1234 becomes "dir/front.avi.part1234.avi"; keeping
    // the real suffix last lets ffmpeg choose the container from the extension.
    const QString part = path + ".part" + QString::number(QCoreApplication::applicationPid()) +
                         "." + QFileInfo(path).suffix();
    args << part;
    // QFile::rename does not replace an existing file, so if another process finished this clip
    // first the rename fails and the remove below discards this copy; after a successful rename,
    // nothing is left to remove.
    if (runFfmpeg(args))
        QFile::rename(part, path);
    QFile::remove(part);
}

} // namespace

const MediaClips &mediaClips()
{
    // A function-local static is initialised once, so the clips are generated on the first call
    // only.
    static MediaClips clips = [] {
        const QString dir = QStringLiteral(ROVANA_BIN_DIR "/../tests/media-player-clips");
        QDir().mkpath(dir);
        MediaClips c;
        c.avi = dir + "/front_rear.avi";
        c.aviFront = dir + "/front.avi";
        c.mp4 = dir + "/clip.mp4";
        c.longAvi = dir + "/long.avi";
        makeClip(c.avi, aviArgs(3, true));
        makeClip(c.aviFront, aviArgs(3, false));
        makeClip(c.longAvi, aviArgs(8, true));
        c.twoSizes = dir + "/two_sizes.avi";
        makeClip(c.twoSizes,
                 {"-f",   "lavfi", "-i",   "testsrc2=size=320x240:rate=25:duration=4",
                  "-f",   "lavfi", "-i",   "sine=frequency=440:sample_rate=44100:duration=4",
                  "-f",   "lavfi", "-i",   "testsrc=size=160x120:rate=25:duration=4",
                  "-map", "0:v",   "-map", "1:a",
                  "-map", "2:v",   "-c:v", "mjpeg",
                  "-q:v", "3",     "-c:a", "pcm_s16le",
                  "-ac",  "2"});
        c.silent = dir + "/silent.avi";
        makeClip(c.silent, {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=6", "-c:v",
                            "mjpeg", "-q:v", "3"});
        c.keyEverySecond = dir + "/key_every_second.avi";
        // With -g 25 at 25 fps and scene-cut key frames turned off by -sc_threshold 0, key frames
        // fall only on whole seconds.
        makeClip(c.keyEverySecond, {"-f",
                                    "lavfi",
                                    "-i",
                                    "testsrc2=size=320x240:rate=25:duration=12",
                                    "-f",
                                    "lavfi",
                                    "-i",
                                    "sine=frequency=440:sample_rate=44100:duration=12",
                                    "-f",
                                    "lavfi",
                                    "-i",
                                    "testsrc=size=160x120:rate=25:duration=12",
                                    "-map",
                                    "0:v",
                                    "-map",
                                    "1:a",
                                    "-map",
                                    "2:v",
                                    "-c:v",
                                    "libx264",
                                    "-preset",
                                    "ultrafast",
                                    "-g",
                                    "25",
                                    "-sc_threshold",
                                    "0",
                                    "-pix_fmt",
                                    "yuv420p",
                                    "-c:a",
                                    "pcm_s16le",
                                    "-ac",
                                    "2"});
        // Audio is mapped before video here, so this clip's sound is stream 0 and its picture
        // stream 1.
        makeClip(c.mp4,
                 {"-f",   "lavfi",   "-i",       "testsrc2=size=320x240:rate=25:duration=3",
                  "-f",   "lavfi",   "-i",       "sine=frequency=440:sample_rate=44100:duration=3",
                  "-map", "1:a",     "-map",     "0:v",
                  "-c:v", "libx264", "-preset",  "ultrafast",
                  "-g",   "25",      "-pix_fmt", "yuv420p",
                  "-c:a", "aac",     "-ac",      "2"});
        return c;
    }();
    return clips;
}

int threadCount()
{
    return static_cast<int>(
        QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

std::string threadNames()
{
    std::string names;
    for (const QString &task :
         QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        // A thread that ends between the listing and this open is skipped.
        if (comm.open(QIODevice::ReadOnly))
            names += comm.readAll().trimmed().toStdString() + " ";
    }
    return names;
}

bool waitThreadCount(int count, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // More or fewer threads both keep it waiting; events run for up to 20 ms per round.
    while (threadCount() != count) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool waitForState(QSignalSpy &spy, PlayerState state, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    int seen = 0;
    for (;;) {
        // `seen` persists across waits, so each emission is checked once, including those recorded
        // before the call.
        for (; seen < spy.count(); ++seen)
            if (spy.at(seen).at(0).value<PlayerState>() == state)
                return true;
        const int left = timeoutMs - static_cast<int>(t.elapsed());
        if (left <= 0 || !spy.wait(left))
            return false;
    }
}

bool waitForCount(QSignalSpy &spy, int count, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // Needs count + 1 entries; for count 0 it waits for the first emission, and on timeout it
    // reports the final count.
    while (spy.count() <= count) {
        const int left = timeoutMs - static_cast<int>(t.elapsed());
        if (left <= 0 || !spy.wait(left))
            return spy.count() > count;
    }
    return true;
}

} // namespace rovana::testing
