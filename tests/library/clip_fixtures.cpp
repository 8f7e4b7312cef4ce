/*
 * Test helpers that write files onto a scratch card: real one-picture clips made by the ffmpeg
 * tool and kept per size and container, plain non-media files, and forced modification times.
 */
#include "clip_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

namespace rovana::testing {

bool MakeClip(const QString &path, int width, int height)
{
    // Both statics last for the whole test run, so each size and container pair such as
    // "1920x1080.avi" is encoded once; later calls only copy the stored file.
    static QTemporaryDir store;
    static QHash<QString, QString> made;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QString key = QStringLiteral("%1x%2.%3").arg(width).arg(height).arg(suffix);
    if (!made.contains(key)) {
        const QString out = store.filePath(key);
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-f", "lavfi", "-i",
                      QStringLiteral("color=c=black:s=%1x%2:r=5:d=0.2").arg(width).arg(height),
                      "-c:v", "mpeg4", "-frames:v", "1", out});
        // A timeout after 60 s or a nonzero exit returns false before the key is recorded, so the
        // next call tries the tool again.
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            return false;
        made.insert(key, out);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy does not replace an existing file, so the old one is removed first.
    QFile::remove(path);
    return QFile::copy(made.value(key), path);
}

bool MakeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool SetModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    // The file must be open before setFileTime can change its time.
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(time, QFileDevice::FileModificationTime);
}

} // namespace rovana::testing
