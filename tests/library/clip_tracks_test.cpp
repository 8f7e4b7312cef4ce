// Clip tracks remembered by file state, and `rovana near` over a card of small clips.
#include "library/ClipTrackCache.h"
#include "support/sample_card.h"
#include "support/track_clips.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rovana;
using rovana::testing::EastFrom;
using rovana::testing::WriteTrackClip;

namespace {

} // namespace

TEST(ClipTrackCache, RemembersATrackUntilTheFileChanges)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath("Normal/a.avi");
    WriteTrackClip(clip, EastFrom(37.5, 127.0, 5));
    ClipTrackCache cache;
    const auto first = cache.Track(clip);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->points.size(), 5u);
    EXPECT_NEAR(first->points[4].longitude, 127.0012, 1e-6);
    ASSERT_TRUE(first->firstFixTime);
    EXPECT_EQ(cache.Track(clip), first); // the same read, not another

    // Rewritten with another drive of another length: read again.
    WriteTrackClip(clip, EastFrom(35.1, 129.0, 7));
    const auto second = cache.Track(clip);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    ASSERT_EQ(second->points.size(), 7u);
    EXPECT_NEAR(second->points[0].latitude, 35.1, 1e-6);

    // The same size but a new modification time: read again as well.
    WriteTrackClip(clip, EastFrom(35.2, 129.0, 7));
    QFile f(clip);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                              QFileDevice::FileModificationTime));
    f.close();
    const auto third = cache.Track(clip);
    EXPECT_NE(third, second);
    EXPECT_NEAR(third->points[0].latitude, 35.2, 1e-6);

    // Gone: nothing; a file that is no clip: a track without points.
    QFile::remove(clip);
    EXPECT_FALSE(cache.Track(clip));
    const QString text = dir.filePath("Normal/b.avi");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("not a clip");
    t.close();
    ASSERT_TRUE(cache.Track(text));
    EXPECT_TRUE(cache.Track(text)->points.empty());
}

namespace {

struct NearRun
{
    int code;
    QString out, err;
};

NearRun RovanaNear(const QStringList &args)
{
    QProcess p;
    p.start(rovana::testing::binDir() + "/rovana", QStringList{"near"} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(NearCommand, ListsTheClipsPassingAPlaceWithTheirTimes)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/card/";
    // Two clips pass the place (the second at its 3rd second); one passes 200 m north.
    WriteTrackClip(root + "Normal/20240315_103000_NOR.avi", EastFrom(37.5, 127.0, 10));
    WriteTrackClip(root + "Normal/20240315_103100_NOR.avi", EastFrom(37.5018, 127.0, 10));
    WriteTrackClip(root + "Event/20240315_103200_EVT.avi", EastFrom(37.5, 127.0009, 10));
    WriteTrackClip(root + "Emergency/20240315_103300_EMR.avi", {});

    const NearRun tsv = RovanaNear({root, "37.5", "127.0018"});
    EXPECT_EQ(tsv.code, 0) << tsv.err.toStdString();
    EXPECT_EQ(tsv.out, root + "Normal/20240315_103000_NOR.avi\t6.0\t0.0\n" + root +
                           "Event/20240315_103200_EVT.avi\t3.0\t0.0\n");

    // A wider radius takes in the drive 200 m north, at its nearest second.
    const NearRun json =
        RovanaNear({root, "37.5", "127.0018", "--radius", "250", "--format", "json"});
    EXPECT_EQ(json.code, 0) << json.err.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].toObject()["path"].toString(), root + "Normal/20240315_103100_NOR.avi");
    EXPECT_EQ(list[1].toObject()["seconds"].toDouble(), 6);
    EXPECT_NEAR(list[1].toObject()["metres"].toDouble(), 200, 1);

    struct Bad
    {
        QStringList args;
        int code;
    } bad[] = {{{root, "95", "127"}, 2},
               {{root, "37.5", "east"}, 2},
               {{root, "37.5", "127", "--radius", "-3"}, 2},
               {{root, "37.5", "127", "--format", "csv"}, 2},
               {{root, "37.5"}, 2},
               {{dir.path() + "/none", "37.5", "127"}, 1}};
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.args.join(' ').toStdString());
        const NearRun r = RovanaNear(b.args);
        EXPECT_EQ(r.code, b.code);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith("rovana near: "));
    }
}
