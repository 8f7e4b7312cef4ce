// The saved picture at the clip's own resolution: the pictures read from a clip by the ffmpeg
// tool (stream, time and filters), and the layout drawn from them.
#include "playback/LayoutSnapshot.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

QImage solid(QSize size, Qt::GlobalColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// Which of red, green and blue is strongest at a point (MJPEG colours are near, not exact).
char dominant(const QImage &img, QPoint at)
{
    const QColor c = img.pixelColor(at);
    if (c.red() > 150 && c.green() > 150 && c.blue() > 150)
        return 'w';
    if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
        return 'k';
    if (c.red() >= c.green() && c.red() >= c.blue())
        return 'r';
    return c.green() >= c.blue() ? 'g' : 'b';
}

} // namespace

TEST(LayoutSnapshot, ThePicturesAreDrawnAsTheLayoutShowsThem)
{
    const QImage front = solid({320, 180}, Qt::red);
    const QImage rear = solid({160, 90}, Qt::blue);
    struct Case
    {
        ViewLayout layout;
        bool swapped;
        bool rear;
        QSize size;
        // Expected colour at points of the result.
        std::vector<std::pair<QPoint, char>> colours;
    };
    const std::vector<Case> cases{
        {ViewLayout::Front, false, true, {320, 180}, {{{10, 10}, 'r'}, {{310, 170}, 'r'}}},
        {ViewLayout::Rear, false, true, {160, 90}, {{{10, 10}, 'b'}, {{150, 80}, 'b'}}},
        // Inset of a quarter of the width in the bottom right corner.
        {ViewLayout::Pip,
         false,
         true,
         {320, 180},
         {{{10, 10}, 'r'}, {{300, 165}, 'b'}, {{220, 165}, 'r'}}},
        // Swapped: the rear picture at its own size with the front as its inset.
        {ViewLayout::Pip, true, true, {160, 90}, {{{10, 10}, 'b'}, {{140, 75}, 'r'}}},
        // Side by side: the rear scaled to the front's height on its right.
        {ViewLayout::Side,
         false,
         true,
         {640, 180},
         {{{10, 90}, 'r'}, {{330, 90}, 'b'}, {{630, 170}, 'b'}}},
        {ViewLayout::Side, true, true, {320, 90}, {{{10, 45}, 'b'}, {{170, 45}, 'r'}}},
        // Without a rear picture every layout saves the front alone.
        {ViewLayout::Rear, false, false, {320, 180}, {{{10, 10}, 'r'}}},
        {ViewLayout::Pip, false, false, {320, 180}, {{{300, 165}, 'r'}}},
        {ViewLayout::Side, true, false, {320, 180}, {{{10, 10}, 'r'}}},
    };
    for (const Case &c : cases) {
        LayoutRequest req;
        req.layout = c.layout;
        req.swapped = c.swapped;
        req.rearAvailable = c.rear;
        const QImage out = ComposeLayoutPicture(req, front, c.rear ? rear : QImage());
        const std::string where = ViewLayoutKey(c.layout).toStdString() +
                                  (c.swapped ? " swapped" : "") + (c.rear ? "" : " no rear");
        EXPECT_EQ(out.size(), c.size) << where;
        for (const auto &[at, colour] : c.colours)
            EXPECT_EQ(dominant(out, at), colour) << where << " at " << at.x() << "," << at.y();
    }
    // The inset follows the corner chosen on screen.
    LayoutRequest topLeft;
    topLeft.layout = ViewLayout::Pip;
    topLeft.corner = InsetCorner::TopLeft;
    const QImage tl = ComposeLayoutPicture(topLeft, front, rear);
    EXPECT_EQ(dominant(tl, {15, 15}), 'b');
    EXPECT_EQ(dominant(tl, {300, 165}), 'r');
}

TEST(LayoutSnapshot, FiltersOfTheChainAreJoinedAsThePlayerRunsThem)
{
    EXPECT_EQ(StillFilters(QString(), false), QString());
    EXPECT_EQ(StillFilters(QStringLiteral("hflip"), true), QStringLiteral("hflip,vflip"));
    EXPECT_EQ(StillFilters(QStringLiteral(" "), true), QStringLiteral("vflip"));
}

TEST(LayoutSnapshot, APictureIsReadAtItsTimeStreamAndFilters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("two.avi"));
    // Front 320x240: left half white, right half black for the first second, then green.
    // Rear 160x120 blue. Stream 1 is sound, as in a recorder clip.
    QProcess make;
    make.start(QStringLiteral("ffmpeg"),
               {"-v",
                "error",
                "-y",
                "-f",
                "lavfi",
                "-i",
                "color=black:s=320x240:r=25:d=1,drawbox=x=0:y=0:w=160:h=240:c=white:t=fill[a];"
                "color=green:s=320x240:r=25:d=1[b];[a][b]concat=n=2:v=1:a=0",
                "-f",
                "lavfi",
                "-i",
                "sine=d=2",
                "-f",
                "lavfi",
                "-i",
                "color=blue:s=160x120:r=25:d=2",
                "-map",
                "0:v",
                "-map",
                "1:a",
                "-map",
                "2:v",
                "-c:v",
                "mjpeg",
                "-q:v",
                "3",
                "-c:a",
                "pcm_s16le",
                clip});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    QString error;
    const QImage first = ReadClipPicture(clip, 0, 400'000, QString(), &error);
    ASSERT_FALSE(first.isNull()) << error.toStdString();
    EXPECT_EQ(first.size(), QSize(320, 240));
    EXPECT_EQ(dominant(first, {40, 120}), 'w');
    EXPECT_EQ(dominant(first, {280, 120}), 'k');

    // The filters of the chain apply: mirrored, the white half is on the right.
    const QImage mirrored = ReadClipPicture(clip, 0, 400'000, QStringLiteral("hflip"), &error);
    ASSERT_FALSE(mirrored.isNull()) << error.toStdString();
    EXPECT_EQ(dominant(mirrored, {40, 120}), 'k');
    EXPECT_EQ(dominant(mirrored, {280, 120}), 'w');

    // The picture shown at exactly 1.0 s is the first green one, not the last of the
    // first second.
    const QImage later = ReadClipPicture(clip, 0, 1'000'000, QString(), &error);
    EXPECT_EQ(dominant(later, {280, 120}), 'g');
    const QImage justBefore = ReadClipPicture(clip, 0, 960'000, QString(), &error);
    EXPECT_EQ(dominant(justBefore, {280, 120}), 'k');

    const QImage rear = ReadClipPicture(clip, 2, 400'000, QString(), &error);
    ASSERT_FALSE(rear.isNull()) << error.toStdString();
    EXPECT_EQ(rear.size(), QSize(160, 120));
    EXPECT_EQ(dominant(rear, {80, 60}), 'b');

    error.clear();
    EXPECT_TRUE(
        ReadClipPicture(dir.filePath(QStringLiteral("missing.avi")), 0, 0, QString(), &error)
            .isNull());
    EXPECT_FALSE(error.isEmpty());
}
