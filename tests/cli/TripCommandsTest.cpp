// `rovana trips` and `rovana telemetry` with several clips, run as programs; every output
// form is read back by a parser or another GPS tool.
#include "make_sample_card/TelemetryWriter.h"
#include "program_run.h"
#include "support/sample_card.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace rovana::testing {
namespace {

// Runs rovana with args exactly as given, subcommand included, through Program.
ProgramRun Rovana(const QStringList &args)
{
    return Program(binDir() + "/rovana", args);
}

// Two drives of four 2-second clips (Normal, Normal, Event, Emergency), five minutes apart.
QString DriveCard()
{
    // Being static, the card is built on the first call and shared by every test in the process,
    // and its folder lives until the program exits. Each call repeats the check that it was made.
    static QTemporaryDir dir;
    static const bool made =
        makeSampleCard(dir.path(), {"--drive", "4", "--drives", "2", "--seconds", "2", "--fps", "2",
                                    "--front", "320x180", "--rear", "160x90", "--copies"});
    EXPECT_TRUE(made);
    return dir.path() + "/";
}

// Lists the clips folder by folder, then by name within each folder. An Event clip therefore
// follows every Normal clip whatever its time, so the result is not in recording order.
QStringList DriveClips(const QString &card)
{
    QStringList clips;
    for (const char *folder : {"Normal", "Event", "Emergency"})
        for (const QString &name :
             QDir(card + folder).entryList({"*.avi"}, QDir::Files, QDir::Name))
            clips << card + folder + "/" + name;
    return clips;
}

// Records a parse failure as a test failure but still returns the document. A broken output then
// fails the caller's checks instead of stopping the test.
QJsonDocument Json(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc;
}

// Every element by its qualified name with its own text, from a document that must be
// well-formed.
QMultiHash<QString, QString> XmlElements(const QByteArray &text)
{
    // open and texts are parallel stacks. A start tag pushes its name and an empty text, and
    // characters go only to the innermost open element. An end tag pops both into found, so a
    // parent's text never includes its children's text.
    QMultiHash<QString, QString> found;
    QStringList open, texts;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            open << xml.qualifiedName().toString();
            texts << QString();
            break;
        case QXmlStreamReader::Characters:
            if (!texts.isEmpty())
                texts.last() += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            // Trimmed, so indentation and line breaks around a value do not count.
            found.insert(open.takeLast(), texts.takeLast().trimmed());
            break;
        default:
            break;
        }
    }
    // atEnd() also turns true when reading stops at an error. A malformed document therefore ends
    // the loop, fails here, and returns what was found before the error.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return found;
}

TEST(TripsCommand, ListsEachDriveWithItsClipsInOrderAndItsLength)
{
    const QString card = DriveCard();
    // The default output is tab-separated, one line per drive: start, end, seconds, km, then that
    // drive's clips.
    const ProgramRun tsv = Rovana({"trips", card});
    ASSERT_EQ(tsv.exitCode, 0) << tsv.err.toStdString();
    const QStringList lines = QString::fromUtf8(tsv.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << tsv.out.toStdString();
    const QStringList first = lines[0].split('\t');
    // Four 2-second clips run from 10:30:00 to 10:30:08, which is 8.000 seconds. The clips must
    // come in recording order across the three folders.
    EXPECT_EQ(first.mid(0, 3),
              (QStringList{"2024-03-15 10:30:00", "2024-03-15 10:30:08", "8.000"}));
    EXPECT_EQ(first.mid(4), (QStringList{card + "Normal/20240315_103000_NOR.avi",
                                         card + "Normal/20240315_103002_NOR.avi",
                                         card + "Event/20240315_103004_EVT.avi",
                                         card + "Emergency/20240315_103006_EMR.avi"}));
    // The second drive begins at 10:35:08, five minutes after the first one ends.
    EXPECT_TRUE(lines[1].startsWith("2024-03-15 10:35:08\t2024-03-15 10:35:16\t8.000\t"));

    // The distance along the fixes agrees with the speeds the recorder wrote: the sample
    // drive moves speed / 3.6 metres each second.
    const QJsonArray fixes =
        Json(Rovana({"telemetry", first[4], first[5], first[6], first[7]}).out)["fixes"].toArray();
    ASSERT_EQ(fixes.size(), 8);
    // Eight fixes, one a second, span seven one-second steps. Each step adds the speed at its
    // start divided by 3.6 metres, and the last fix starts no step.
    double metres = 0;
    for (int i = 0; i + 1 < fixes.size(); ++i)
        metres += fixes[i]["speedKmh"].toInt() / 3.6;
    // The km column must agree with that sum to within 2 metres.
    EXPECT_NEAR(first[3].toDouble(), metres / 1000, 0.002);

    // JSON lists the same trips as an array of objects with ISO times, numeric seconds and km, and
    // the clips in the same order as the tab-separated lines.
    const ProgramRun json = Rovana({"trips", card, "--format", "json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray trips = Json(json.out).array();
    ASSERT_EQ(trips.size(), 2);
    EXPECT_EQ(trips[0]["start"].toString(), "2024-03-15T10:30:00");
    EXPECT_EQ(trips[0]["end"].toString(), "2024-03-15T10:30:08");
    EXPECT_DOUBLE_EQ(trips[0]["seconds"].toDouble(), 8);
    // The JSON km must lie within 0.0011 of the tab-separated figure.
    EXPECT_NEAR(trips[0]["km"].toDouble(), first[3].toDouble(), 0.0011);
    QStringList clips;
    for (const QJsonValue &c : trips[0]["clips"].toArray())
        clips << c.toString();
    EXPECT_EQ(clips, first.mid(4));
}

TEST(TripsCommand, UsageErrorsAndAMissingCard)
{
    // Usage errors exit 2, and two card paths are reported as "more than one". A card that does
    // not exist exits 1. stdout stays empty in every case.
    const struct
    {
        QStringList args;
        int exitCode;
        const char *err;
    } cases[] = {
        {{"trips"}, 2, "usage:"},
        {{"trips", DriveCard(), "--format", "xml"}, 2, "usage:"},
        {{"trips", DriveCard(), DriveCard()}, 2, "more than one"},
        {{"trips", "/nonexistent/card"}, 1, "does not exist"},
    };
    for (const auto &c : cases) {
        const ProgramRun r = Rovana(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(JoinedTelemetry, SeveralClipsGiveOneTrackInRecordingOrderInEveryForm)
{
    const QString card = DriveCard();
    QStringList clips = DriveClips(card); // by folder: not in recording order
    ASSERT_EQ(clips.size(), 8);
    // Reversing puts the second drive's Emergency clip first. The output must therefore be ordered
    // by the clips' own times, not by the order of the arguments.
    std::reverse(clips.begin(), clips.end());
    // Runs telemetry over all eight clips in one format. A non-zero exit is recorded together with
    // the format, and the output is still returned.
    const auto run = [&](const char *format) {
        ProgramRun r = Rovana(QStringList{"telemetry"} + clips + QStringList{"--format", format});
        EXPECT_EQ(r.exitCode, 0) << format << ": " << r.err.toStdString();
        return r;
    };

    // JSON: the fixes of every clip, then the samples of every clip, in recording order.
    const QJsonObject json = Json(run("json").out).object();
    const QJsonArray fixes = json["fixes"].toArray();
    // Eight clips of two fixes each give 16 fixes. 160 samples means 20 per clip.
    ASSERT_EQ(fixes.size(), 16);
    EXPECT_EQ(json["samples"].toArray().size(), 160);
    // ISO times of equal length sort as strings in time order, so each fix must be strictly later
    // than the one before.
    for (int i = 1; i < fixes.size(); ++i)
        EXPECT_LT(fixes[i - 1]["fixTime"].toString(), fixes[i]["fixTime"].toString()) << i;

    // CSV: the clip's path and the index within it.
    const QStringList rows = QString::fromUtf8(run("csv").out).split('\n', Qt::SkipEmptyParts);
    // 17 rows are a header and one row per fix. Row 1 is the first clip at index 0, row 3 is the
    // second clip at index 0 because each clip has two fixes, and row 16 is the last clip's second
    // fix, at index 1.
    ASSERT_EQ(rows.size(), 17);
    EXPECT_EQ(rows[0], "clip,index,latitude,longitude,speed_kmh,fix_time");
    EXPECT_TRUE(rows[1].startsWith(card + "Normal/20240315_103000_NOR.avi,0,"));
    EXPECT_TRUE(rows[3].startsWith(card + "Normal/20240315_103002_NOR.avi,0,"));
    EXPECT_TRUE(rows[16].startsWith(card + "Emergency/20240315_103514_EMR.avi,1,"));

    // GPX: gpsbabel reads one track with a segment per drive.
    const QString gpsbabel = QStandardPaths::findExecutable("gpsbabel");
    ASSERT_FALSE(gpsbabel.isEmpty()) << "gpsbabel is installed by scripts/install-deps";
    const ProgramRun gpx = run("gpx");
    QTemporaryDir dir;
    QFile file(dir.filePath("drive.gpx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(gpx.out);
    file.close();
    // gpsbabel reads the GPX and writes it back as GPX. The counts check what a separate reader
    // sees: one track, one segment per drive, all 16 points, and the first fix's time in UTC.
    const ProgramRun back =
        Program(gpsbabel, {"-t", "-i", "gpx", "-f", file.fileName(), "-o", "gpx", "-F", "-"});
    ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
    EXPECT_TRUE(back.err.isEmpty()) << back.err.toStdString();
    EXPECT_EQ(back.out.count("<trk>"), 1);
    EXPECT_EQ(back.out.count("<trkseg>"), 2);
    EXPECT_EQ(back.out.count("<trkpt"), 16);
    EXPECT_TRUE(back.out.contains("<time>2024-03-15T01:30:00Z</time>"));
    // Speed and course sit in Garmin's extension (which gpsbabel 1.8 passes over): every
    // point has a speed, every point after the first of a drive a course (the car moves).
    const auto elements = XmlElements(gpx.out);
    EXPECT_EQ(elements.values("gpxtpx:speed").size(), 16);
    // 14 courses are the 16 points less the first point of each of the two drives.
    EXPECT_EQ(elements.values("gpxtpx:course").size(), 14);
    // The first fix's km/h divided by 3.6 gives metres per second, printed with two decimals, and
    // must equal the GPX speed text.
    EXPECT_EQ(QString::number(fixes[0]["speedKmh"].toInt() / 3.6, 'f', 2),
              elements.values("gpxtpx:speed").last()); // values() lists the first one last

    // GeoJSON: a LineString per drive, [longitude, latitude], a time per position.
    const QJsonArray features = Json(run("geojson").out)["features"].toArray();
    // Two features, one per drive, each holding that drive's 8 positions, 8 times and 4 clips.
    ASSERT_EQ(features.size(), 2);
    for (const QJsonValue &f : features) {
        EXPECT_EQ(f["geometry"]["type"].toString(), "LineString");
        EXPECT_EQ(f["geometry"]["coordinates"].toArray().size(), 8);
        EXPECT_EQ(f["properties"]["coordTimes"].toArray().size(), 8);
        EXPECT_EQ(f["properties"]["clips"].toArray().size(), 4);
    }
    // GeoJSON puts longitude before latitude, so element 0 is compared with the first fix's
    // longitude.
    const QJsonArray firstPoint = features[0]["geometry"]["coordinates"][0].toArray();
    EXPECT_DOUBLE_EQ(firstPoint[0].toDouble(), fixes[0]["longitude"].toDouble());
    EXPECT_DOUBLE_EQ(firstPoint[1].toDouble(), fixes[0]["latitude"].toDouble());
    // The second drive starts at 01:35:08Z, keeping the same five-minute gap as the trips listing.
    EXPECT_EQ(features[1]["properties"]["coordTimes"][0].toString(), "2024-03-15T01:35:08Z");

    // KML: a placemark per drive, each gx:Track with as many times as positions.
    const auto kml = XmlElements(run("kml").out);
    // KML has two placemarks and as many when elements as gx:coord elements, 16 each, and the
    // first fix's UTC time is among the when values.
    EXPECT_EQ(kml.values("Placemark").size(), 2);
    EXPECT_EQ(kml.values("when").size(), 16);
    EXPECT_EQ(kml.values("gx:coord").size(), 16);
    EXPECT_TRUE(kml.values("when").contains("2024-03-15T01:30:00Z"));
}

// A clip whose name holds a control character and markup, with fixes before the first time,
// at 0,0 and off the earth.
QString AwkwardClip(const QTemporaryDir &dir)
{
    // The five records are a fix with no time, a timed fix, one at 0,0, one at 95 degrees, and the
    // timed fix again.
    sample::GpsRecord untimed;
    untimed.latitudeNmea = 3733.5;
    untimed.longitudeNmea = 12653.0123;
    untimed.speed = 30;
    sample::GpsRecord timed = untimed;
    timed.time = {0x18, 0x03, 0x0F, 0x0A, 0x1E, 0x00};
    sample::GpsRecord zero = timed;
    zero.latitudeNmea = 0;
    zero.longitudeNmea = 0;
    sample::GpsRecord off = timed;
    off.latitudeNmea = 9500.0;
    sample::Bytes bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    const sample::Bytes block = sample::TelemetryBlock({untimed, timed, zero, off, timed}, {});
    bytes.insert(bytes.end(), block.begin(), block.end());
    // QChar(1) is a control character that XML cannot hold, and & and < must be escaped. The name
    // thus tests how each XML form writes clip names.
    const QString path = dir.filePath(QString("bad") + QChar(1) + " & <clip>.avi");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
    return path;
}

TEST(JoinedTelemetry, FixesWithoutAPlaceAreLeftOutAndCountedAndNamesStayWellFormed)
{
    QTemporaryDir dir;
    const QString clip = AwkwardClip(dir);
    // In every form the 0,0 and 95-degree fixes are dropped and counted, leaving three points. KML
    // also drops the untimed fix, leaving two, and reports it on stderr.
    const struct
    {
        const char *format;
        int points;
        const char *untimed; // what stderr says of fixes without a time
    } cases[] = {{"gpx", 3, nullptr},
                 {"kml", 2, "1 fixes without a time left out"},
                 {"geojson", 3, nullptr}};
    for (const auto &c : cases) {
        const ProgramRun r = Rovana({"telemetry", clip, "--format", c.format});
        ASSERT_EQ(r.exitCode, 0) << c.format << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("2 fixes at 0,0 or out of range left out"))
            << c.format << ": " << r.err.toStdString();
        if (c.untimed)
            EXPECT_TRUE(r.err.contains(c.untimed)) << r.err.toStdString();
        if (QByteArray(c.format) == "geojson") {
            const QJsonObject f = Json(r.out)["features"][0].toObject();
            EXPECT_EQ(f["geometry"]["coordinates"].toArray().size(), c.points);
            // GeoJSON keeps the untimed fix as its first position, with a null time.
            EXPECT_TRUE(f["properties"]["coordTimes"][0].isNull());
            continue;
        }
        // XmlElements also fails the test when the output is not well-formed, so a raw control
        // character or unescaped markup is caught here.
        const auto elements = XmlElements(r.out);
        // The name element must read back as the clip name without its extension or control
        // character, with & and < as plain text.
        EXPECT_EQ(elements.values("name").contains("bad & <clip>"), true) << c.format;
        // GPX points are trkpt elements, and KML points are gx:coord elements.
        EXPECT_EQ(elements.values(QByteArray(c.format) == "gpx" ? "trkpt" : "gx:coord").size(),
                  c.points)
            << c.format;
    }
}

} // namespace
} // namespace rovana::testing
