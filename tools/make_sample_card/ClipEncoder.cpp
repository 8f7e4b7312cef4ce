/*
 * Drives the ffmpeg command-line tool to make synthetic clips. init must run first: it finds the
 * tool on PATH and looks for an optional caption font. pictureSource and soundSource build lavfi
 * filter strings for a test pattern with a running clock and for a stereo tone. encodeAvi and
 * encodeMp4 list those inputs in the order that fixes the output stream order, add the codec
 * options, and pass the arguments to run, which waits for the process and keeps its output as the
 * error text.
 */
#include "make_sample_card/ClipEncoder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace rovana::sample {

namespace {
QStringList videoCodecArgs(const QString &codec)
{
    if (codec == "h264")
        return {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    if (codec == "mpeg4")
        return {"-c:v", "mpeg4", "-q:v", "5", "-pix_fmt", "yuv420p"};
    // Any codec name other than h264 or mpeg4 falls back to MJPEG, using the full-range yuvj420p
    // pixel format.
    return {"-c:v", "mjpeg", "-q:v", "5", "-pix_fmt", "yuvj420p"};
}

QString sizeText(QSize s)
{
    return QString("%1x%2").arg(s.width()).arg(s.height());
}
} // namespace

bool ClipEncoder::init()
{
    // findExecutable returns an empty string when nothing is found on PATH.
    ffmpeg_ = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg_.isEmpty()) {
        error_ = "the ffmpeg tool was not found on PATH";
        return false;
    }
    // The caption is a nicety: without a font the pictures carry the test pattern only.
    for (const char *f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        if (QFile::exists(f)) {
            font_ = f;
            break;
        }
    }
    return true;
}

QString ClipEncoder::pictureSource(QSize size, int fps, int seconds, const QString &caption,
                                   bool rear) const
{
    QString src = QString("testsrc2=s=%1:r=%2:d=%3").arg(sizeText(size)).arg(fps).arg(seconds);
    if (rear)
        src += ",hue=h=150:s=1.5"; // a different colour cast tells the rear picture apart
    if (!font_.isEmpty()) {
        // Text size and margin scale with the picture: 1080 lines give 60, 720 give 40, and the
        // value never goes below 16.
        const int fontSize = qMax(16, size.height() / 18);
        // The colon in the pts clock is escaped so that drawtext does not read it as an option
        // separator.
        src += QString(",drawtext=fontfile=%1:text='%2  %{pts\\:hms}':fontsize=%3:"
                       "fontcolor=%4:box=1:boxcolor=black@0.6:boxborderw=8:x=%5:y=%5")
                   .arg(font_, caption)
                   .arg(fontSize)
                   .arg(rear ? "yellow" : "white")
                   .arg(fontSize);
    }
    return src;
}

QString ClipEncoder::soundSource(int seconds) const
{
    // Left 440 Hz, right 660 Hz, each swelling at its own pace so level meters move.
    return QString("aevalsrc=0.5*sin(440*2*PI*t)*(0.6+0.4*sin(2*PI*t/2))|"
                   "0.5*sin(660*2*PI*t)*(0.6+0.4*cos(2*PI*t/3)):s=22050:d=%1")
        .arg(seconds);
}

bool ClipEncoder::encodeAvi(const QString &path, const QString &label, QSize front, QSize rear,
                            const EncodeSettings &s)
{
    // -y overwrites an existing output, -nostdin stops ffmpeg from reading the terminal, and
    // +bitexact keeps repeated runs' output identical.
    QStringList args{"-v", "error", "-nostdin", "-y", "-fflags", "+bitexact"};
    args << "-f"
         << "lavfi"
         << "-i" << pictureSource(front, s.fps, s.seconds, "FRONT " + label, false);
    args << "-f"
         << "lavfi"
         << "-i" << soundSource(s.seconds);
    args << "-f"
         << "lavfi"
         << "-i" << pictureSource(rear, s.fps, s.seconds, "REAR " + label, true);
    // The maps keep the inputs' order: front picture, then sound, then rear picture.
    args << "-map"
         << "0:v"
         << "-map"
         << "1:a"
         << "-map"
         << "2:v";
    args << videoCodecArgs(s.codec) << "-c:a"
         << "pcm_s16le";
    // -t caps the output at the clip length, matching the d= of each source.
    args << "-t" << QString::number(s.seconds) << path;
    return run(args, path);
}

bool ClipEncoder::encodeMp4(const QString &path, const QString &label, QSize front,
                            const EncodeSettings &s)
{
    QStringList args{"-v", "error", "-nostdin", "-y", "-fflags", "+bitexact"};
    args << "-f"
         << "lavfi"
         << "-i" << soundSource(s.seconds);
    args << "-f"
         << "lavfi"
         << "-i" << pictureSource(front, s.fps, s.seconds, "FRONT " + label, false);
    args << "-map"
         << "0:a"
         << "-map"
         << "1:v";
    // MP4 uses H.264 when asked for and MPEG-4 for any other codec name, MJPEG included.
    if (s.codec == "h264")
        args << videoCodecArgs("h264");
    else
        args << videoCodecArgs("mpeg4");
    args << "-c:a"
         << "aac"
         << "-t" << QString::number(s.seconds) << path;
    return run(args, path);
}

bool ClipEncoder::run(const QStringList &args, const QString &path)
{
    QProcess p;
    // Merging the channels puts ffmpeg's messages and errors into one stream, which becomes the
    // failure text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ffmpeg_, args);
    if (!p.waitForStarted()) {
        error_ = "cannot start " + ffmpeg_ + ": " + p.errorString();
        return false;
    }
    // -1 waits without a time limit, however long the encode takes.
    p.waitForFinished(-1);
    // A crash and a nonzero exit code both count as failure.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = QString("ffmpeg failed making %1:\n%2")
                     .arg(path, QString::fromLocal8Bit(p.readAll()).trimmed());
        return false;
    }
    return true;
}

} // namespace rovana::sample
