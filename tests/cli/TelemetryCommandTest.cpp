// `rovana telemetry` run as a program, as scripts and users run it.
#include "make_sample_card/TelemetryWriter.h"
#include "program_run.h"
#include "support/sample_card.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace rovana::testing {
namespace {

// Runs the built rovana with "telemetry" ahead of args through Program. A run that does not finish
// within Program's wait counts as a test failure.
ProgramRun Rovana(const QStringList &args)
{
    return Program(binDir() + "/rovana", QStringList{"telemetry"} + args);
}

// A clip with the documented examples: a fix at 37.558333/126.883538, 300 km/h, 10:30:00 on
// the recorder's clock; one without time; one outside the coordinate range; and a sample.
QString ExampleClip(const QTemporaryDir &dir)
{
    // NMEA degrees and minutes: 3733.5 is 37 + 33.5/60 = 37.558333, and 12653.0123 is 126 +
    // 53.0123/60 = 126.883538, the figures the JSON and CSV expect.
    sample::GpsRecord a;
    a.latitudeNmea = 3733.5;
    a.longitudeNmea = 12653.0123;
    a.speed = 300;
    a.time = {0x18, 0x03, 0x0F, 0x0A, 0x1E, 0x00};
    // b and c copy a and change only some fields. b's latitude of -3729.8 gives -(37 + 29.8/60) =
    // -37.496667.
    sample::GpsRecord b = a;
    b.latitudeNmea = -3729.8;
    b.speed = 0xFF34;
    b.time[0] = 0xFF;
    b.auxValue = 12;
    b.auxBytes = {0x0A, 0xFF, 0, 1};
    sample::GpsRecord c = a;
    c.latitudeNmea = 9500.0; // 95 degrees: no place on earth
    // No video data is written. The command is expected to find the telemetry block straight after
    // the bare RIFF "AVI " header, whose size field is zero.
    sample::Bytes bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    const sample::Bytes block = sample::TelemetryBlock({a, b, c}, {{0x7F, 0x80, 0x00}});
    bytes.insert(bytes.end(), block.begin(), block.end());
    const QString path = dir.filePath("example clip.avi");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
    return path;
}

TEST(TelemetryCommand, JsonHoldsEveryFieldOfEveryFixAndSample)
{
    QTemporaryDir dir;
    const QString clip = ExampleClip(dir);
    // With no --format the output must be the same as with --format json.
    for (const QStringList &args : {QStringList{clip}, QStringList{clip, "--format", "json"}}) {
        const ProgramRun r = Rovana(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The exact prefix pins the key order and six decimals for the coordinates. The fix time
        // is 01:30:00, nine hours before the 10:30:00 the recorder's clock holds.
        EXPECT_TRUE(r.out.startsWith(
            R"({"fixes":[{"latitude":37.558333,"longitude":126.883538,"auxValue":0,)"
            R"("speedKmh":300,"fixTime":"2024-03-15T01:30:00","auxBytes":"00000000"},)"))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.endsWith("\"samples\":[[0,1,-127]]}\n")) << r.out.toStdString();
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError);
        const QJsonArray fixes = o["fixes"].toArray();
        ASSERT_EQ(fixes.size(), 3);
        const QJsonObject second = fixes[1].toObject();
        EXPECT_DOUBLE_EQ(second["latitude"].toDouble(), -37.496667);
        EXPECT_EQ(second["speedKmh"].toInt(), 0);
        EXPECT_EQ(second["auxValue"].toInt(), 12);
        EXPECT_EQ(second["fixTime"].toString(), "2024-03-15T01:30:01");
        // auxBytes is written as lowercase hex, two digits per byte: {0x0A, 0xFF, 0, 1} becomes
        // 0aff0001.
        EXPECT_EQ(second["auxBytes"].toString(), "0aff0001");
    }
}

TEST(TelemetryCommand, CsvHasAHeaderAndARowPerFix)
{
    QTemporaryDir dir;
    const ProgramRun r = Rovana({ExampleClip(dir), "--format", "csv"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // CSV keeps every fix, including the one at 95 degrees that the GPX form drops, and prints
    // coordinates with six decimals.
    EXPECT_EQ(r.out.toStdString(), "index,latitude,longitude,speed_kmh,fix_time\n"
                                   "0,37.558333,126.883538,300,2024-03-15T01:30:00\n"
                                   "1,-37.496667,126.883538,0,2024-03-15T01:30:01\n"
                                   "2,95.000000,126.883538,300,2024-03-15T01:30:00\n");
}

// A real GPS tool reads the track back: the GPX is valid and holds the points in UTC.
TEST(TelemetryCommand, GpxIsReadByAnotherGpsTool)
{
    const QString gpsbabel = QStandardPaths::findExecutable("gpsbabel");
    ASSERT_FALSE(gpsbabel.isEmpty()) << "gpsbabel is installed by scripts/install-deps";
    QTemporaryDir dir;
    const ProgramRun r = Rovana({ExampleClip(dir), "--format=gpx"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString gpx = dir.filePath("track.gpx");
    QFile f(gpx);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(r.out);
    f.close();

    // gpsbabel reads the GPX back and writes it as unicsv on stdout, with times in UTC. Any
    // warning on its stderr fails the test.
    const ProgramRun back =
        Program(gpsbabel, {"-t", "-i", "gpx", "-f", gpx, "-o", "unicsv,utc=0", "-F", "-"});
    ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
    EXPECT_TRUE(back.err.isEmpty()) << back.err.toStdString();
    QStringList lines = QString::fromUtf8(back.out).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << back.out.toStdString(); // header + the two valid fixes
    // The rows follow the track's order: the first fix, then the southern one.
    EXPECT_TRUE(lines[1].contains("37.558333,126.883538")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("2024/03/15,01:30:00")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("-37.496667,126.883538")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains("01:30:01")) << lines[2].toStdString();
}

TEST(TelemetryCommand, SampleCardClipsDecode)
{
    // Small pictures: only the telemetry matters here.
    QTemporaryDir dir;
    // The trailing slash lets card + "Event" name the folder inside the card.
    const QString card = dir.path() + "/";
    ASSERT_TRUE(makeSampleCard(card, {"--front", "320x180", "--rear", "320x180", "--hd", "256x144",
                                      "--fps", "5", "--clips", "1"}));
    const QStringList clips = QDir(card + "Event").entryList({"*.avi"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(clips.isEmpty());
    const ProgramRun r = Rovana({card + "Event/" + clips[0]});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    // One clip made with these options holds 6 fixes and 60 samples, and its first fix must carry
    // a time.
    EXPECT_EQ(o["fixes"].toArray().size(), 6);
    EXPECT_EQ(o["samples"].toArray().size(), 60);
    EXPECT_FALSE(o["fixes"].toArray()[0].toObject()["fixTime"].isNull());
}

// A clip whose name is not valid UTF-8, named on the command line by its own bytes (the
// shell's printf makes them: QProcess can only pass text).
TEST(TelemetryCommand, ReadsAClipWhoseNameIsNotUtf8)
{
    QTemporaryDir dir;
    // The clip is written under a plain name and then renamed to these raw bytes, 0xFF 0xFE, which
    // no UTF-8 text can produce.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/\xff\xfe clip.avi";
    ASSERT_EQ(::rename(QFile::encodeName(ExampleClip(dir)).constData(), raw.constData()), 0);
    // The same bytes written as printf %b octal escapes, \0377 = 0xFF and \0376 = 0xFE, which pass
    // through QProcess as ordinary text.
    const QString octal = dir.path() + "/\\0377\\0376 clip.avi";
    // In the shell, $0 is the rovana path and $1 the escaped name. exec replaces the shell, so the
    // exit code and output are rovana's own.
    const ProgramRun r =
        Program("/bin/sh", {"-c", "exec \"$0\" telemetry \"$(printf '%b' \"$1\")\" --format csv",
                            binDir() + "/rovana", octal});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count('\n'), 4) << r.out.toStdString(); // a header and three fixes
    ::unlink(raw.constData());                              // QTemporaryDir cannot name it
}

TEST(TelemetryCommand, FailuresGoToStderrWithTheirExitCodes)
{
    QTemporaryDir dir;
    // Lowercase "riff" fails the RIFF check. The file is read, so this case exits 1 rather than 2.
    QFile notRiff(dir.filePath("clip.avi"));
    ASSERT_TRUE(notRiff.open(QIODevice::WriteOnly));
    notRiff.write("riff and more");
    notRiff.close();
    const QString fifo = dir.filePath("fifo.avi");
    // A FIFO has no writer. A program that opened it before checking the file type would block
    // until Program's 60-second wait gave up.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Each row holds the arguments, the exit code and a piece of the expected stderr. Exit 1 is
    // for a file that is read but is not RIFF, and exit 2 for a missing or non-regular path or a
    // usage error. stdout must stay empty in every case.
    const struct
    {
        QStringList args;
        int exitCode;
        const char *err;
    } cases[] = {
        {{notRiff.fileName()}, 1, "This blackbox clip is not RIFF format !\n"},
        {{dir.filePath("missing.avi")}, 2, "No such file or directory"},
        {{fifo}, 2, "fifo.avi is not a regular file\n"}, // at once, not waiting for a writer
        {{dir.path()}, 2, " is not a regular file\n"},
        {{}, 2, "usage:"},
        {{notRiff.fileName(), "--format", "kmz"}, 2, "usage:"},
    };
    for (const auto &c : cases) {
        const ProgramRun r = Rovana(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.err;
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

} // namespace
} // namespace rovana::testing
