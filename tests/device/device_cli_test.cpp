/*
 * Runs the built rovana program as a child process and checks its device, clock and timezones
 * commands by exit code, output and the bytes they leave in a temporary card folder. runRovana
 * starts one command and waits for it, and readAll fetches a file for exact comparison. Refused
 * commands must leave the file unchanged.
 */
#include "support/sample_card.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
struct CliRun
{
    int code;
    QByteArray out;
    QByteArray err;
};

// ROVANA_PROGRAM_DIR is added to a copy of the inherited environment only for a non-empty
// programDir. EXPECT is used because gtest's ASSERT macros need a void function.
CliRun runRovana(const QStringList &args, const QString &programDir = QString())
{
    QProcess p;
    if (!programDir.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ROVANA_PROGRAM_DIR", programDir);
        p.setProcessEnvironment(env);
    }
    p.start(rovana::testing::binDir() + "/rovana", args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// A file that cannot be opened reads as empty, so a missing file and an empty one compare equal.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(DeviceCliTest, ResetSetAndShow)
{
    QTemporaryDir dir;
    const QString card = dir.path();
    const QString file = card + "/__system_ini.cfg";
    ASSERT_EQ(runRovana({"device", "reset", card}).code, 0);
    EXPECT_EQ(readAll(file), QByteArray("KESTOVIN") + QByteArray(8, '\0') +
                                 QByteArray::fromHex("03000300030003020303032100030302010401"));

    // rgb_33 is read back as cutoff_time, so raw control names are accepted as aliases.
    // speaker_volume is not named here and keeps its factory 3.
    ASSERT_EQ(
        runRovana({"device", "set", card, "recording_quality=1", "rgb_33=0", "time_zone=21"}).code,
        0);
    const CliRun show = runRovana({"device", "show", card});
    ASSERT_EQ(show.code, 0) << show.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(show.out).object();
    EXPECT_EQ(json["signature"].toString(), "KESTOVIN");
    EXPECT_EQ(json["recording_quality"].toInt(), 1);
    EXPECT_EQ(json["cutoff_time"].toInt(), 0);
    EXPECT_EQ(json["time_zone"].toInt(), 21);
    EXPECT_EQ(json["speaker_volume"].toInt(), 3);

    // Bad names or values: an error, and the file stays as it was.
    const QByteArray before = readAll(file);
    // The cases are an unknown name, an out-of-range value, a good pair followed by a bad one for
    // the same name, and a name without a value. The file must stay byte-identical, so even the
    // good speaker_volume=1 is not written: every argument is checked before any write.
    for (const QStringList &bad :
         {QStringList{"nonsense=1"}, QStringList{"recording_quality=4"},
          QStringList{"speaker_volume=1", "speaker_volume=x"}, QStringList{"trk_16"}}) {
        const CliRun r = runRovana(QStringList{"device", "set", card} + bad);
        EXPECT_NE(r.code, 0) << bad.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_EQ(readAll(file), before);
    EXPECT_NE(runRovana({"device", "show", card + "/missing"}).code, 0);
}

TEST(DeviceCliTest, ClockAndTimezones)
{
    QTemporaryDir dir;
    ASSERT_EQ(runRovana({"clock", "set", dir.path(), "2016-01-05 13:07:09"}).code, 0);
    EXPECT_EQ(readAll(dir.path() + "/__time_ini.cfg"),
              QByteArray(16, '\0') + QByteArray::fromHex("E0 07 01 00 05 00 0D 00 07 00 09 00 0E"));
    EXPECT_NE(runRovana({"clock", "set", dir.path(), "2016-13-05 13:07:09"}).code, 0);

    const CliRun zones = runRovana({"timezones"});
    ASSERT_EQ(zones.code, 0);
    const QStringList lines = QString::fromUtf8(zones.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 50);
    EXPECT_TRUE(lines.contains("2100=(UTC+09:00) Korea Standard Time"));
    QStringList sorted = lines;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    // The listing must already be in case-insensitive text order. Every line begins with a
    // four-digit code, so that orders the lines by code first.
    EXPECT_EQ(lines, sorted);
}

TEST(DeviceCliTest, SetOnACardWithoutSettingsStartsFromTheDialogsValues)
{
    QTemporaryDir dir;
    const QString card = dir.path() + "/card";
    const QString prog = dir.path() + "/prog"; // no env/conf.ini: the first zone is chosen
    QDir().mkpath(card);
    QDir().mkpath(prog + "/env");
    // Only set receives the program folder. Fields it does not name come out as speaker 5,
    // microphone 4, zone 0 and no signature, not the factory block that reset writes.
    ASSERT_EQ(runRovana({"device", "set", card, "recording_quality=1"}, prog).code, 0);
    const CliRun show = runRovana({"device", "show", card});
    ASSERT_EQ(show.code, 0) << show.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(show.out).object();
    EXPECT_EQ(json["recording_quality"].toInt(), 1);
    EXPECT_EQ(json["speaker_volume"].toInt(), 5);
    EXPECT_EQ(json["microphone_level"].toInt(), 4);
    EXPECT_EQ(json["time_zone"].toInt(), 0); // (UTC-12:00), the list's first entry
    EXPECT_EQ(json["signature"].toString(), "");
}

TEST(DeviceCliTest, SpecialFilesUnderTheSettingsNameAreRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/__system_ini.cfg";
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    for (const QStringList &args : {QStringList{"device", "show", dir.path()},
                                    QStringList{"device", "set", dir.path(), "rgb_33=0"}}) {
        const CliRun r = runRovana(args);
        // Both commands must exit 1 with this exact message before opening the file. Opening a
        // FIFO for reading blocks until a writer appears, so a late check would hang until
        // runRovana's 60 second limit.
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        EXPECT_EQ(r.err, "rovana: " + QFile::encodeName(file) + " is not a regular file\n");
    }
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
}
