// bench_export_stills [--clip FILE] [--runs N] [--seek]
//
// Times the front still-picture export of a 60 s 1080p clip (one picture per second):
//   runner  ExportSession::btnImgSaveFrontClick, i.e. the console runner with its callbacks
//           on this thread, progress parsing and the label updates;
//   hand    the same ffmpeg arguments run through the shell with output to /dev/null.
// Both are measured alternately; wall time, the children's CPU time and this process's own
// CPU time are reported, and the pictures of both are compared byte for byte.
// --seek adds two ways of decoding less: one ffmpeg run per second seeking there, and
// decoding key frames only; their pictures are compared with the export's.
// Without --clip a clip like the recorder's is made first (h264 1080p front, sound, 720p
// rear, key frame every second), which takes about a minute.
#include "export/ExportCommands.h"
#include "export/ExportSession.h"
#include "platform/Messages.h"
#include "platform/ProgramDir.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace rovana;

namespace {

// One measurement in seconds: wall time, CPU time of waited-for child processes (ffmpeg), and this
// process's own CPU time.
struct Sample
{
    double wall = 0, childCpu = 0, selfCpu = 0;
};

double seconds(const timeval &t)
{
    return t.tv_sec + t.tv_usec / 1e6;
}

struct Usage
{
    double children, self;
    // Sums user and system time for each side; RUSAGE_CHILDREN counts only children that have
    // ended and been waited for, so an ffmpeg still running adds nothing yet.
    static Usage now()
    {
        rusage c{}, s{};
        getrusage(RUSAGE_CHILDREN, &c);
        getrusage(RUSAGE_SELF, &s);
        return {seconds(c.ru_utime) + seconds(c.ru_stime),
                seconds(s.ru_utime) + seconds(s.ru_stime)};
    }
};

// Takes the usage before and after body and keeps the differences, so body must wait for its
// ffmpeg to end or that child's CPU time is lost from the sample.
template <typename F> Sample measure(F &&body)
{
    const Usage before = Usage::now();
    QElapsedTimer timer;
    timer.start();
    body();
    const double wall = timer.nsecsElapsed() / 1e9;
    const Usage after = Usage::now();
    return {wall, after.children - before.children, after.self - before.self};
}

// Wraps the argument in single quotes for a POSIX shell; each embedded quote closes, escapes and
// reopens, e.g. it's becomes 'it'\''s'.
QString quoted(const QString &arg)
{
    QString s = arg;
    s.replace("'", "'\\''");
    return "'" + s + "'";
}

// Joins the quoted program and arguments into one shell line with all output discarded; the result
// is std::system's status, where 0 means the command succeeded, as makeClip expects.
int runShell(const QString &program, const QStringList &arguments)
{
    QString line = quoted(program);
    for (const QString &a : arguments)
        line += " " + quoted(a);
    line += " >/dev/null 2>&1";
    return std::system(line.toLocal8Bit().constData());
}

// Emptying the folder first means the hashes taken later come from the latest run alone.
void freshFolder(const QString &path)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

// Names are sorted, so two folders holding the same pictures give equal lists position by
// position.
QStringList pictureHashes(const QString &folder)
{
    QStringList out;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        QFile f(folder + "/" + name);
        f.open(QIODevice::ReadOnly);
        out << QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
    }
    return out;
}

// Each field takes its median on its own, so the result can mix figures from different runs; with
// an even count the upper middle is taken (4 samples: index 2, the third smallest).
Sample median(std::vector<Sample> v)
{
    auto pick = [&](auto member) {
        std::vector<double> x;
        for (const Sample &s : v)
            x.push_back(s.*member);
        std::sort(x.begin(), x.end());
        // Callers always pass at least one sample, since runs is at least 1.
        return x[x.size() / 2];
    };
    return {pick(&Sample::wall), pick(&Sample::childCpu), pick(&Sample::selfCpu)};
}

void print(const char *name, const Sample &s)
{
    std::printf("%-26s wall %7.2f s   tool cpu %7.2f s   viewer cpu %6.3f s\n", name, s.wall,
                s.childCpu, s.selfCpu);
}

bool makeClip(const QString &path)
{
    std::printf("making a 60 s 1080p clip (about a minute)...\n");
    std::fflush(stdout);
    // Maps the front test pattern, the sine sound and the smaller rear pattern into one file; -g
    // 30 at 30 fps puts a key frame every second.
    return runShell("ffmpeg", {"-nostdin", "-y",
                               "-f",       "lavfi",
                               "-i",       "testsrc2=size=1920x1080:rate=30:duration=60",
                               "-f",       "lavfi",
                               "-i",       "sine=duration=60",
                               "-f",       "lavfi",
                               "-i",       "testsrc=size=1280x720:rate=30:duration=60",
                               "-map",     "0:v",
                               "-map",     "1:a",
                               "-map",     "2:v",
                               "-c:v",     "libx264",
                               "-preset",  "veryfast",
                               "-g",       "30",
                               "-pix_fmt", "yuv420p",
                               "-c:a",     "pcm_s16le",
                               path}) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is set only when no platform has been chosen, so an explicit choice still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString clip;
    int runs = 3;
    bool seek = false;
    const QStringList args = app.arguments();
    // Unknown arguments are ignored; a --runs value of 0, negative or not a number becomes 1.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--clip" && i + 1 < args.size())
            clip = args[++i];
        else if (args[i] == "--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == "--seek")
            seek = true;
    }

    QTemporaryDir work;
    // Points the program folder into the temporary directory, with its env subfolder made, so
    // nothing outside it is touched.
    qputenv("ROVANA_PROGRAM_DIR", work.path().toLocal8Bit());
    QDir().mkpath(work.path() + "/env");
    if (clip.isEmpty()) {
        clip = work.path() + "/clip60.avi";
        if (!makeClip(clip)) {
            std::fprintf(stderr, "could not make the clip\n");
            return 1;
        }
    }
    const QString tool = FfmpegToolPath();
    const QString byRunner = work.path() + "/runner out";
    const QString byHand = work.path() + "/hand out";

    QLabel label;
    ExportSession session(
        &label, [&] { return clip; }, nullptr);
    // Replaces the folder choice so every export writes into byRunner without asking.
    session.chooseFolder = [&](const QString &) { return byRunner; };
    QStringList messages;
    SetMessageSink([&](const MessageRecord &m) {
        messages << m.text;
        return true;
    });

    std::vector<Sample> runner, hand;
    // Runner and hand alternate in each round so a change in machine load falls on both alike.
    for (int i = 0; i < runs; ++i) {
        freshFolder(byRunner);
        runner.push_back(measure([&] {
            QEventLoop loop;
            // The loop runs until the console run ends, so the sample covers the whole export,
            // callbacks included.
            QObject::connect(&session, &ExportSession::consoleRunEnded, &loop, &QEventLoop::quit);
            session.btnImgSaveFrontClick();
            loop.exec();
        }));
        freshFolder(byHand);
        hand.push_back(
            measure([&] { runShell(tool, StillPicturesArguments(clip, 0, byHand, "FRONT_")); }));
    }
    // Only the last round's pictures remain, since each round empties both folders first.
    const QStringList runnerPictures = pictureHashes(byRunner);
    const QStringList handPictures = pictureHashes(byHand);
    std::printf("clip %s, %d runs each (medians)\n", qPrintable(clip), runs);
    print("by hand (shell)", median(hand));
    print("runner + export session", median(runner));
    // Ratios of medians; above 1.0 the runner costs more than the bare shell run.
    std::printf("ratio runner/hand: wall %.3f, tool cpu %.3f\n",
                median(runner).wall / median(hand).wall,
                median(runner).childCpu / median(hand).childCpu);
    std::printf("pictures: runner %lld, hand %lld, identical %s; messages: %s\n",
                static_cast<long long>(runnerPictures.size()),
                static_cast<long long>(handPictures.size()),
                runnerPictures == handPictures ? "yes" : "NO", qPrintable(messages.join(" | ")));

    if (seek) {
        const QString seekOut = work.path() + "/seek out";
        const QString keyOut = work.path() + "/key out";
        freshFolder(seekOut);
        const Sample s = measure([&] {
            // Sixty separate ffmpeg runs, each seeking to its second before decoding one frame;
            // second 0 is written as S_001.bmp, second 59 as S_060.bmp.
            for (int second = 0; second < 60; ++second)
                runShell(tool,
                         {"-nostdin", "-ss", QString::number(second), "-i", clip, "-map", "0:0",
                          "-frames:v", "1", "-update", "1",
                          seekOut + QString("/S_%1.bmp").arg(second + 1, 3, 10, QChar('0')), "-y"});
        });
        freshFolder(keyOut);
        const Sample k = measure([&] {
            // Only key frames are decoded, and passthrough writes each decoded frame once, so a
            // clip with a key frame each second gives about 60 pictures.
            runShell(tool, {"-nostdin", "-skip_frame", "nokey", "-i", clip, "-map", "0:0", "-vsync",
                            "passthrough", keyOut + "/K_%03d.bmp", "-y"});
        });
        print("seek to each second", s);
        print("key frames only", k);
        const QStringList seekPictures = pictureHashes(seekOut);
        const QStringList keyPictures = pictureHashes(keyOut);
        // Counts how many of the other method's pictures match any picture of the hand export byte
        // for byte, whatever their position.
        auto shared = [&](const QStringList &other) {
            int n = 0;
            for (const QString &h : other)
                n += handPictures.contains(h) ? 1 : 0;
            return n;
        };
        std::printf("seek: %lld pictures, %d equal to one of the export's; key frames: %lld "
                    "pictures, %d equal to one of the export's\n",
                    static_cast<long long>(seekPictures.size()), shared(seekPictures),
                    static_cast<long long>(keyPictures.size()), shared(keyPictures));
    }
    // Ends any console runs the session still holds before the program returns.
    session.EndAllRuns();
    return 0;
}
