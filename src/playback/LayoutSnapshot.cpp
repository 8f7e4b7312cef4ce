#include "playback/LayoutSnapshot.h"
#include "library/ClipKind.h"
#include "platform/ProgramDir.h"
#include "playback/MediaPlayer.h"

#include <QPainter>
#include <QProcess>
#include <algorithm>
#include <cmath>

namespace rovana {

QString StillFilters(const QString &filterText, bool flipVertical)
{
    QStringList parts;
    if (!filterText.trimmed().isEmpty())
        parts << filterText.trimmed();
    if (flipVertical)
        parts << QStringLiteral("vflip");
    return parts.join(QLatin1Char(','));
}

QImage ReadClipPicture(const QString &clipPath, int streamIndex, qint64 positionUs,
                       const QString &filters, QString *error)
{
    // A millisecond before the shown picture's time, so that rounding of the time text can
    // never select the next picture; pictures are always further apart than that.
    const double seconds = std::max<qint64>(0, positionUs - 1000) / 1e6;
    QStringList args{QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-nostdin"),
                     QStringLiteral("-ss"),
                     QString::number(seconds, 'f', 6),
                     QStringLiteral("-i"),
                     clipPath,
                     QStringLiteral("-map"),
                     QStringLiteral("0:%1").arg(streamIndex),
                     QStringLiteral("-frames:v"),
                     QStringLiteral("1")};
    if (!filters.isEmpty())
        args << QStringLiteral("-vf") << filters;
    args << QStringLiteral("-f") << QStringLiteral("image2pipe") << QStringLiteral("-c:v")
         << QStringLiteral("png") << QStringLiteral("-");

    QProcess tool;
    tool.start(FfmpegToolPath(), args);
    const bool finished = tool.waitForFinished(20000);
    if (!finished) {
        tool.kill();
        tool.waitForFinished(1000);
    }
    QImage picture;
    if (finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
        picture.loadFromData(tool.readAllStandardOutput(), "PNG");
    if (picture.isNull() && error) {
        const QString said = QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
        *error = !finished        ? QStringLiteral("the ffmpeg tool did not answer")
                 : said.isEmpty() ? QStringLiteral("the ffmpeg tool gave no picture")
                                  : said;
    }
    return picture;
}

QImage ComposeLayoutPicture(const LayoutRequest &layout, const QImage &front, const QImage &rear)
{
    LayoutRequest r = layout;
    r.rearAvailable = layout.rearAvailable && !rear.isNull();
    const ViewLayout shown = r.rearAvailable ? r.layout : ViewLayout::Front;
    if (shown == ViewLayout::Front)
        return front;
    if (shown == ViewLayout::Rear)
        return rear;
    const bool rearMain = r.swapped;
    const QImage &main = rearMain ? rear : front;
    const QImage &second = rearMain ? front : rear;
    if (main.isNull())
        return second;
    if (second.isNull())
        return main;

    if (shown == ViewLayout::Pip) {
        // The inset where the screen shows it, for an area of the main picture's size.
        r.area = main.size();
        r.frontPicture = front.size();
        r.rearPicture = rear.size();
        const QRect inset = PlacePictures(r).secondRect;
        QImage out = main.convertToFormat(QImage::Format_RGB32);
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(inset, second);
        return out;
    }

    // Side by side: the second picture at the main picture's height, on its right.
    const int h = main.height();
    const int w2 =
        std::max(1, static_cast<int>(std::lround(double(second.width()) * h / second.height())));
    QImage out(main.width() + w2, h, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QPoint(0, 0), main);
    p.drawImage(QRect(main.width(), 0, w2, h), second);
    return out;
}

QImage SnapshotOfLayout(const QString &clipPath, const MediaPlayer &player,
                        const LayoutRequest &layout, QString *error)
{
    const PlayerTime position = player.CurrentPosition();
    const std::optional<int> frontStream = FrontStreamIndex(clipPath);
    if (clipPath.isEmpty() || position == kNoTime || !frontStream) {
        if (error)
            *error = QStringLiteral("no picture is shown");
        return {};
    }
    LayoutRequest r = layout;
    r.rearAvailable = layout.rearAvailable && player.HasRearPicture();
    if (r.area.isEmpty())
        r.area = QSize(16, 9);
    const PicturePlacement shown = PlacePictures(r);
    auto read = [&](Camera camera, int stream) {
        if (shown.rectOf(camera).isEmpty())
            return QImage();
        return ReadClipPicture(
            clipPath, stream, position,
            StillFilters(player.videoFilterText(camera), player.flipVertical(camera)), error);
    };
    const QImage front = read(Camera::Front, *frontStream);
    const QImage rear = r.rearAvailable ? read(Camera::Rear, rearStreamIndex) : QImage();
    if ((!shown.rectOf(Camera::Front).isEmpty() && front.isNull()) ||
        (!shown.rectOf(Camera::Rear).isEmpty() && rear.isNull()))
        return {};
    return ComposeLayoutPicture(r, front, rear);
}

} // namespace rovana
