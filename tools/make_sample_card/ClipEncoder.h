#pragma once
// Encodes synthetic recorder clips with the ffmpeg tool: test pictures with a running clock,
// a two-tone stereo sound, in the recorder's stream order.
#include <QSize>
#include <QString>

namespace rovana::sample {

struct EncodeSettings
{
    int seconds = 6;
    int fps = 10;
    QString codec = "mjpeg"; // mjpeg, mpeg4 or h264
};

class ClipEncoder
{
public:
    // Fails (false, reason in error()) when no ffmpeg tool is found.
    bool init();

    // AVI: stream 0 front picture, stream 1 stereo sound, stream 2 rear picture.
    bool encodeAvi(const QString &path, const QString &label, QSize front, QSize rear,
                   const EncodeSettings &s);
    // MP4: stream 0 sound, stream 1 front picture.
    bool encodeMp4(const QString &path, const QString &label, QSize front, const EncodeSettings &s);

    QString error() const { return error_; }

private:
    QString pictureSource(QSize size, int fps, int seconds, const QString &caption,
                          bool rear) const;
    QString soundSource(int seconds) const;
    bool run(const QStringList &args, const QString &path);

    QString ffmpeg_;
    QString font_;
    QString error_;
};

} // namespace rovana::sample
