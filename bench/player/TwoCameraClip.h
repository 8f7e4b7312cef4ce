#pragma once
// The ffmpeg tool for the player benches, and the two-camera clip they measure.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace rovana::bench {

inline bool RunFfmpeg(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("ffmpeg", args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A 30 fps two-camera H.264 AVI as the recorder writes it: 1080p front, sound, 720p rear, a
// key frame every second.
inline bool MakeTwoCameraClip(const QString &path, int seconds)
{
    const QString d = QString::number(seconds);
    return RunFfmpeg({"-y",
                      "-v",
                      "error",
                      "-f",
                      "lavfi",
                      "-i",
                      "testsrc2=size=1920x1080:rate=30:duration=" + d,
                      "-f",
                      "lavfi",
                      "-i",
                      "sine=frequency=440:sample_rate=44100:duration=" + d,
                      "-f",
                      "lavfi",
                      "-i",
                      "testsrc=size=1280x720:rate=30:duration=" + d,
                      "-map",
                      "0:v",
                      "-map",
                      "1:a",
                      "-map",
                      "2:v",
                      "-c:v",
                      "libx264",
                      "-preset",
                      "veryfast",
                      "-g",
                      "30",
                      "-pix_fmt",
                      "yuv420p",
                      "-c:a",
                      "pcm_s16le",
                      "-ac",
                      "2",
                      path});
}

} // namespace rovana::bench
