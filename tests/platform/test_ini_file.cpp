// The viewer's settings file: reading rules, writing, and refused writes.
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace rovana;

namespace {
// Writes the bytes as given, so a test controls line endings, spacing and case; a failed ASSERT
// here returns only from this helper.
void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// An unreadable or missing file reads as empty bytes.
QByteArray readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Each row parses with the default 7, so an expected 7 marks rejected text: trailing letters, a
// bare prefix, a fraction, empty text, bad hex digits and a decimal beyond int; surrounding
// spaces, a plus sign, 0x, 0X and $ are accepted, and 0xFFFFFFFF wraps to -1.
TEST(IniFile, IntegerReadingRules)
{
    const struct
    {
        const char *stored;
        int expected;
    } table[] = {
        {"64", 64},       {"  123  ", 123}, {"-5", -5},        {"0x40", 64},
        {"0X1f", 31},     {"$40", 64},      {"0x", 7},         {"$", 7},
        {"abc", 7},       {"12abc", 7},     {"1.5", 7},        {"", 7},
        {"0xZZ", 7},      {"99999999999", 7}, {"0xFFFFFFFF", -1}, {"+8", 8},
    };
    for (const auto &row : table)
        EXPECT_EQ(ParseIniInteger(QString::fromUtf8(row.stored), 7), row.expected) << row.stored;
}

// The file mixes CRLF and LF endings, lower- and upper-case names and spaces around keys and
// values; lookups use other case, and values lose only their surrounding spaces, keeping the
// trailing slash.
TEST(IniFile, ReadsMatchSectionsAndKeysWithoutCaseAndTrimValues)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("conf.ini");
    writeText(ini, "[user]\r\n volume = 0x40 \r\n[SdDrive]\nDefault= /media/card/ \n"
                   "DRIVETEXT=\n[CONF]\nSPEED=letters\n");
    EXPECT_EQ(ReadInteger(ini, "USER", "VOLUME", 64), 64);
    EXPECT_EQ(ReadString(ini, "SDDRIVE", "DEFAULT", "x"), "/media/card/");
    EXPECT_EQ(ReadString(ini, "SDDRIVE", "DRIVETEXT", "x"), ""); // present but empty
    EXPECT_EQ(ReadInteger(ini, "CONF", "SPEED", 0), 0);           // letters: the default
    EXPECT_EQ(ReadInteger(ini, "CONF", "TIMEZONE", 9), 9);        // missing key
    EXPECT_EQ(ReadString(ini, "SAVE", "DIR", "C:\\"), "C:\\");    // missing section
    // A missing file gives the default rather than an error.
    EXPECT_EQ(ReadInteger(dir.filePath("absent.ini"), "POSITION", "WIDTH", 1504), 1504);
}

TEST(IniFile, TextValuesAreCutAt2047Characters)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("conf.ini");
    // Longer than the limit, so the cut shows in the size read back.
    const QString longValue(3000, QLatin1Char('a'));
    WriteString(ini, "SAVE", "DIR", longValue);
    EXPECT_EQ(ReadString(ini, "SAVE", "DIR", {}).size(), 2047);
}

TEST(IniFile, WritesCreateAndReplaceKeepingOtherLines)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("conf.ini");
    WriteInteger(ini, "POSITION", "LEFT", 10);
    WriteInteger(ini, "POSITION", "TOP", 20);
    WriteString(ini, "SDDRIVE", "DEFAULT", "/media/E/");
    WriteInteger(ini, "position", "left", 11); // replaces, keeps the stored spelling
    WriteString(ini, "IMGSAVE", "DIR", QStringLiteral("/home/김/사진"));
    // New sections go in the order of their first write, each line ends in CRLF, a blank line
    // separates sections, a rewritten key stays in its place and text is stored as UTF-8.
    EXPECT_EQ(readText(ini), QStringLiteral("[POSITION]\r\nLEFT=11\r\nTOP=20\r\n\r\n"
                                            "[SDDRIVE]\r\nDEFAULT=/media/E/\r\n\r\n"
                                            "[IMGSAVE]\r\nDIR=/home/김/사진\r\n")
                                 .toUtf8());
    EXPECT_EQ(ReadString(ini, "imgsave", "dir", {}), QStringLiteral("/home/김/사진"));
}

TEST(IniFile, RefusedWriteRaisesAndLeavesTheFileWhole)
{
    QTemporaryDir dir;
    // No such folder: the write is refused with the file's full path.
    const QString missing = dir.filePath("env/conf.ini");
    try {
        WriteInteger(missing, "CONF", "SPEED", 1);
        FAIL() << "write into a missing folder succeeded";
    } catch (const RovanaError &e) {
        EXPECT_EQ(e.text, "Unable to write to " + missing);
    }

    // A write that fails after the temporary file was written leaves the old file intact.
    const QString ini = dir.filePath("conf.ini");
    WriteInteger(ini, "USER", "VOLUME", 100);
    const QByteArray before = readText(ini);
    // A hook that returns false fails the write; it is cleared again with nullptr so the writes
    // after it succeed.
    SetWriteFault([](const QString &) { return false; });
    EXPECT_THROW(WriteInteger(ini, "USER", "VOLUME", 200), RovanaError);
    SetWriteFault(nullptr);
    EXPECT_EQ(readText(ini), before);
    // Hidden entries are counted too, so only conf.ini may remain and no temporary file of any
    // name is left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no leftovers
}

TEST(IniFile, AFifoUnderTheFileNameReadsAsNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("conf.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(ReadInteger(path, "CONF", "SPEED", 7), 7);
    // A fifo opened plainly would wait for a writer, so these reads must treat it as no file and
    // return the defaults.
    EXPECT_EQ(ReadString(path, "SDDRIVE", "DEFAULT", "none"), "none");
}
