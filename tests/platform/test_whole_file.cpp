// Whole-file writes: the temporary file's name, and leftovers of cut-off writes.
#include "platform/FileNameBytes.h"
#include "platform/WholeFile.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace rovana;

namespace {
// The marker keeps a missing file apart from an empty one when contents are compared.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("old");
}

// Only files, hidden ones included, sorted by name so lists compare in a fixed order.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

TEST(WholeFile, TheTemporaryFileIsNamedAfterItsTarget)
{
    QTemporaryDir dir;
    const QString target = dir.path() + "/__system_ini.cfg";
    QStringList duringWrite;
    // The hook runs once the temporary file exists and before the rename, so it captures the
    // folder at that moment.
    SetWriteFault([&](const QString &) {
        duringWrite = entries(dir.path());
        return false; // cut off before the rename
    });
    // With the hook failing, the write returns false and removes its temporary file, leaving the
    // folder empty.
    EXPECT_FALSE(WriteFileWhole(target, "new"));
    SetWriteFault(nullptr);
    ASSERT_EQ(duringWrite.size(), 1);
    EXPECT_TRUE(duringWrite[0].startsWith("__system_ini.cfg.rovana-tmp-"))
        << duringWrite[0].toStdString();
    EXPECT_TRUE(IsWriteLeftoverName(duringWrite[0].toUtf8()));
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(WholeFile, LeftoversOfEarlierWritesGoBeforeTheNextWrite)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // What writes killed between the temporary file and the rename leave, with look-alikes
    // that are not theirs.
    const QStringList leftovers{"__system_ini.cfg.rovana-tmp-a1B2c3",
                                "__time_ini.cfg.rovana-tmp-ZZZZZZ"};
    // A leftover is the full name of some target, the marker and exactly six letters or digits; a
    // shorter or longer suffix, a dot in it, nothing before the marker or no marker at all is
    // kept.
    const QStringList others{"__system_ini.cfg.rovana-tmp-abc",
                             "__system_ini.cfg.rovana-tmp-abcdefg",
                             "__system_ini.cfg.rovana-tmp-ab.cde",
                             ".rovana-tmp-abcdef",
                             "__system_ini.cfg.Ab12Cd",
                             "clip.avi"};
    for (const QString &name : leftovers + others)
        touch(folder + "/" + name);
    QDir(folder).mkdir("Normal");
    touch(folder + "/Normal/x.rovana-tmp-abcdef"); // another folder: not this write's

    // Leftovers of any target in this folder go, including those of a different file name.
    ASSERT_TRUE(WriteFileWhole(folder + "/__system_ini.cfg", "new"));
    EXPECT_EQ(readAll(folder + "/__system_ini.cfg"), "new");
    QStringList expected = others;
    expected << "__system_ini.cfg";
    expected.sort();
    EXPECT_EQ(entries(folder), expected);
    EXPECT_TRUE(QFile::exists(folder + "/Normal/x.rovana-tmp-abcdef"));
}

TEST(WholeFile, WritesUnderAFolderWithUndecodableBytes)
{
    QTemporaryDir dir;
    const QString folder = PathFromBytes(PathToBytes(dir.path()) + "/\xff\xfe");
    ASSERT_EQ(::mkdir(PathToBytes(folder).constData(), 0755), 0);
    QString error;
    // The temporary file and the rename must work on raw bytes; the result is checked with
    // access(2) on the byte path rather than through a QString.
    ASSERT_TRUE(WriteFileWhole(folder + "/__time_ini.cfg", "clock", &error)) << error.toStdString();
    const QByteArray written = PathToBytes(dir.path()) + "/\xff\xfe/__time_ini.cfg";
    EXPECT_EQ(::access(written.constData(), R_OK), 0);
    ::unlink(written.constData()); // QTemporaryDir cannot name these
    ::rmdir(PathToBytes(folder).constData());
}
