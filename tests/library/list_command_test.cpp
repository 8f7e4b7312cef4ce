// `rovana list`: the catalogue as tab-separated lines, and its errors.
#include "clip_fixtures.h"
#include "support/sample_card.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rovana::testing;

namespace {

struct ListRun
{
    int code;
    QString out, err;
};

ListRun rovanaList(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "en_US.UTF-8");
    env.insert("LANG", "en_US.UTF-8");
    p.setProcessEnvironment(env);
    p.start(binDir() + "/rovana", QStringList{"list"} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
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
    EXPECT_EQ(lines[1], "b.MP4\t3/5/24 12:34:56 PM\t\t1,953 k\t" + root + "Normal/b.MP4");

    const ListRun event = rovanaList({root, "--category", "event"});
    EXPECT_EQ(event.code, 0);
    EXPECT_EQ(event.out.count('\n'), 1);
    EXPECT_TRUE(event.out.startsWith("c.mp4\t"));
}

TEST(ListCommand, Errors)
{
    const ListRun missing = rovanaList({"/no/such/card"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("/no/such/card")) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains("does not exist"));
    EXPECT_EQ(missing.out, "");

    QTemporaryDir dir;
    EXPECT_EQ(rovanaList({dir.path(), "--category", "parking"}).code, 2);
    EXPECT_EQ(rovanaList({}).code, 2);
}

} // namespace
