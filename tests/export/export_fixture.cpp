/*
 * Builds the shared test clips with the ffmpeg tool, run through QProcess. runProgram waits up to
 * 120 s for a normal zero exit; otherwise it records a gtest failure and returns nothing. Each
 * clip maker is a function-local static built on its first call, inside its own QTemporaryDir that
 * lasts until the binary exits. A failed build leaves empty paths, which the tests check before
 * using the clips.
 */
#include "export_fixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rovana::testing {

std::optional<QString> runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Merged channels let the failure message carry the tool's error output as well.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAll().toStdString();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAll());
}

namespace {
// Input 0 is the front picture, input 1 the rear and input 2 the sound. The -map order sets the
// stream order in the output: front, sound, rear for AVI, and sound, front, rear for MP4.
bool makeClip(const QString &path, bool mp4, bool rearPictures = true)
{
    // A rear source trimmed past its end gives a stream with a header and no packets.
    const QString rear =
        QString("testsrc=size=160x120:rate=30:duration=3") + (rearPictures ? "" : ",trim=start=10");
    const QStringList inputs{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=3",
                             "-f", "lavfi", "-i", rear,
                             "-f", "lavfi", "-i", "sine=duration=3"};
    const QStringList maps = mp4 ? QStringList{"-map", "2:a", "-map", "0:v", "-map", "1:v"}
                                 : QStringList{"-map", "0:v", "-map", "2:a", "-map", "1:v"};
    const QStringList codecs = mp4 ? QStringList{"-c:v", "mpeg4", "-c:a", "aac"}
                                   : QStringList{"-c:v", "mjpeg", "-c:a", "pcm_s16le"};
    return runProgram("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + inputs + maps +
                                    codecs + QStringList{path})
        .has_value();
}
} // namespace

const ExportClips &exportClips()
{
    static QTemporaryDir dir;
    static const ExportClips clips = [] {
        const QString folder = dir.path() + "/my card";
        ExportClips made{folder + "/clip.one.avi", folder + "/clip.one.mp4",
                         folder + "/no rear.avi"};
        // Any failure returns an all-empty ExportClips, even when some clips were made.
        if (!QDir().mkpath(folder) || !makeClip(made.avi, false) || !makeClip(made.mp4, true) ||
            !makeClip(made.noRear, false, false))
            return ExportClips{};
        return made;
    }();
    return clips;
}

const QString &colourClip()
{
    static QTemporaryDir dir;
    static const QString clip = [] {
        const QString path = dir.path() + "/colours.avi";
        const QStringList inputs{
            "-f",
            "lavfi",
            "-i",
            "color=black:s=320x240:r=25:d=1,drawbox=x=0:y=0:w=160:h=240:c=white:t=fill[a];"
            "color=green:s=320x240:r=25:d=1[b];[a][b]concat=n=2:v=1:a=0",
            "-f",
            "lavfi",
            "-i",
            "sine=duration=2",
            "-f",
            "lavfi",
            "-i",
            "color=blue:s=160x120:r=25:d=1[a];color=red:s=160x120:r=25:d=1[b];"
            "[a][b]concat=n=2:v=1:a=0"};
        // The mapping gives the same stream order as ExportClips::avi: front, sound, rear.
        const QStringList rest{"-map",  "0:v",  "-map", "1:a",  "-map",      "2:v", "-c:v",
                               "mjpeg", "-q:v", "3",    "-c:a", "pcm_s16le", path};
        // An empty path marks a failed build.
        return runProgram("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + inputs + rest)
                   ? path
                   : QString();
    }();
    return clip;
}

} // namespace rovana::testing
