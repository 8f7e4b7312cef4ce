// Clip tracks remembered by file state, and `rovana near` over a card of small clips.
#include "library/ClipTrackCache.h"
#include "make_sample_card/TelemetryWriter.h"
#include "support/sample_card.h"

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

namespace {

double Nmea(double degrees)
{
    const double whole = std::trunc(degrees);
    return whole * 100 + (degrees - whole) * 60;
}

// A small RIFF clip holding only the recorder's telemetry: one fix a second along `points`.
void WriteTrackClip(const QString &path, const std::vector<std::pair<double, double>> &points)
{
    QDir().mkpath(QFileInfo(path).path());
    std::vector<sample::GpsRecord> records;
    for (const auto &[lat, lon] : points) {
        sample::GpsRecord r;
        r.latitudeNmea = Nmea(lat);
        r.longitudeNmea = Nmea(lon);
        r.speed = 40;
        r.time = {24, 3, 15, 1, 30, uint8_t(records.size())};
        records.push_back(r);
    }
    sample::Bytes bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    const sample::Bytes block = sample::TelemetryBlock(records, {{127, 127, 127}});
    bytes.insert(bytes.end(), block.begin(), block.end());
    const uint32_t riffSize = uint32_t(bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = uint8_t(riffSize >> (8 * i));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
}

std::vector<std::pair<double, double>> EastFrom(double lat, double lon, int seconds)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < seconds; ++i)
        points.push_back({lat, lon + i * 0.0003});
    return points;
}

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
    const NearRun json = RovanaNear({root, "37.5", "127.0018", "--radius", "250", "--format", "json"});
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
