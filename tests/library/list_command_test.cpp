// `rovana list`: the catalogue as tab-separated lines, and its errors.
#include "clip_fixtures.h"
#include "support/sample_card.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace rovana::testing;

namespace {

// Keeps stdout both decoded and as raw bytes, since the byte checks on odd file names must see
// exactly what the command wrote rather than a UTF-8 decoding of it.
struct ListRun
{
    int code;
    QString out, err;
    QByteArray raw; // stdout as bytes
};

// Runs the built `rovana` binary with `list` before the given arguments, waits up to 60 s and
// returns the exit code with both streams; a timeout is recorded as a failure but the result is
// still returned.
ListRun rovanaList(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The locale is pinned so that the expected date text "3/5/24 12:34:56 PM" and size text
    // "1,953 k" come out the same on every machine.
    env.insert("LC_ALL", "en_US.UTF-8");
    env.insert("LANG", "en_US.UTF-8");
    p.setProcessEnvironment(env);
    p.start(binDir() + "/rovana", QStringList{"list"} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    const QByteArray raw = p.readAllStandardOutput();
    return {p.exitCode(), QString::fromUtf8(raw), QString::fromUtf8(p.readAllStandardError()), raw};
}

TEST(ListCommand, PrintsRowsInScanOrder)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/card/";
    ASSERT_TRUE(MakeClip(root + "Normal/a.avi", 1920, 1080));
    ASSERT_TRUE(MakeFile(root + "Normal/b.MP4", QByteArray(2000000, 'x')));
    ASSERT_TRUE(MakeClip(root + "Event/c.mp4", 1280, 720));
    ASSERT_TRUE(
        SetModified(root + "Normal/b.MP4", QDateTime(QDate(2024, 3, 5), QTime(12, 34, 57))));

    const ListRun all = rovanaList({dir.path() + "/card"});
    ASSERT_EQ(all.code, 0) << all.err.toStdString();
    // Each row holds five tab-separated fields: name, date, info, size and path.
    const QStringList lines = all.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    QStringList infos, paths;
    for (const QString &line : lines) {
        const QStringList f = line.split('\t');
        ASSERT_EQ(f.size(), 5) << line.toStdString();
        infos << f[2];
        paths << f[4];
    }
    EXPECT_EQ(infos, (QStringList{"FHD", "", "HD"}));
    EXPECT_EQ(paths,
              (QStringList{root + "Normal/a.avi", root + "Normal/b.MP4", root + "Event/c.mp4"}));
    // The size is 2,000,000 bytes / 1024 = 1953.125, printed as "1,953 k"; b.MP4 is only filler
    // bytes, so its info field stays empty.
    EXPECT_EQ(lines[1], "b.MP4\t3/5/24 12:34:56 PM\t\t1,953 k\t" + root + "Normal/b.MP4");

    // Only the clip under Event is listed, so the output is exactly one line.
    const ListRun event = rovanaList({root, "--category", "event"});
    EXPECT_EQ(event.code, 0);
    EXPECT_EQ(event.out.count('\n'), 1);
    EXPECT_TRUE(event.out.startsWith("c.mp4\t"));
}

TEST(ListCommand, Errors)
{
    // A missing card ends with exit code 1, an error naming the path and empty stdout; the usage
    // errors below end with code 2.
    const ListRun missing = rovanaList({"/no/such/card"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("/no/such/card")) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains("does not exist"));
    EXPECT_EQ(missing.out, "");

    QTemporaryDir dir;
    EXPECT_EQ(rovanaList({dir.path(), "--category", "parking"}).code, 2);
    EXPECT_EQ(rovanaList({}).code, 2);
    EXPECT_EQ(rovanaList({dir.path(), "--format", "xml"}).code, 2);
}

// Names with a TAB, a line break, a backslash and bytes that are not UTF-8: one record each,
// and the path printed is the file's own.
TEST(ListCommand, OddNamesStayOneRecordWithTheirOwnBytes)
{
    QTemporaryDir dir;
    // The root is kept as bytes so that names which are not UTF-8 can be joined to it unchanged.
    const QByteArray root = QFile::encodeName(dir.path()) + "/card/";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/card/Normal"));
    const QByteArray names[] = {"tab\tname.avi", "line\nbreak.avi", "back\\slash.avi",
                                "\xff\xfe.avi"};
    for (const QByteArray &n : names) {
        // The files are made with POSIX open on byte paths so each name reaches the file system
        // exactly as written.
        const int fd = ::open((root + "Normal/" + n).constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }

    const ListRun tsv = rovanaList({dir.path() + "/card"});
    ASSERT_EQ(tsv.code, 0) << tsv.err.toStdString();
    // The empty last piece shows that the output ends with a newline, and four records show that
    // the name holding a line break did not split its row.
    QList<QByteArray> lines = tsv.raw.split('\n');
    ASSERT_EQ(lines.takeLast(), "");
    ASSERT_EQ(lines.size(), 4);
    QMap<QByteArray, QByteArray> pathOfName;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split('\t');
        ASSERT_EQ(f.size(), 5) << line.constData();
        pathOfName[f[0]] = f[4];
    }
    const QMap<QByteArray, QByteArray> expected{
        {"tab\\tname.avi", root + "Normal/tab\\tname.avi"},
        {"line\\nbreak.avi", root + "Normal/line\\nbreak.avi"},
        {"back\\\\slash.avi", root + "Normal/back\\\\slash.avi"},
        {"\xff\xfe.avi", root + "Normal/\xff\xfe.avi"},
    };
    EXPECT_EQ(pathOfName, expected);

    const ListRun json = rovanaList({dir.path() + "/card", "--format", "json"});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    QJsonParseError error;
    // The JSON is parsed from the raw bytes and the parse error is checked, so any invalid byte in
    // the output fails the test.
    const QJsonArray rows = QJsonDocument::fromJson(json.raw, &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.raw.constData();
    ASSERT_EQ(rows.size(), 4);
    QStringList jsonNames;
    for (const QJsonValue &row : rows) {
        const QJsonObject o = row.toObject();
        // QJsonObject keeps its keys sorted, so this checks for exactly these six keys.
        EXPECT_EQ(o.keys(), (QStringList{"bytes", "date", "info", "name", "path", "size"}));
        EXPECT_TRUE(o["path"].toString().endsWith(o["name"].toString()));
        jsonNames << o["name"].toString();
    }
    // Sorted so that the comparison does not depend on the row order.
    jsonNames.sort();
    // The undecodable bytes come as \udcff\udcfe escapes; Qt reads those as the same code units.
    EXPECT_EQ(jsonNames, (QStringList{"back\\slash.avi", "line\nbreak.avi", "tab\tname.avi",
                                      QString::fromUtf16(u"\xdcff\xdcfe.avi")}));
    EXPECT_TRUE(json.raw.contains("\\udcff\\udcfe.avi")) << json.raw.constData();
    ::unlink((root + "Normal/\xff\xfe.avi").constData()); // QTemporaryDir cannot name it
}

} // namespace
