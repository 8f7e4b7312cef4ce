/*
 * Checks the device helpers directly: the settings block's layout and its mapping to and from the
 * dialog's control values, loading and refused writes of settings and clock files, field names and
 * ranges, time-zone codes, memory bar widths, the language tables, folder sizes and the format
 * drive list. Each file test uses its own temporary folder.
 */
#include "device/CardFormat.h"
#include "device/CardInfo.h"
#include "device/DeviceClock.h"
#include "device/DeviceSettings.h"
#include "device/LanguageTables.h"
#include "device/MemoryPresets.h"
#include "device/TimeZones.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rovana::device;

namespace {
// QByteArray::fromHex skips the spaces, so byte tables can be written in groups.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// On failure the ASSERT ends only this helper, and the calling test carries on. An empty array
// leaves an empty file.
void writeBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}
} // namespace

TEST(DeviceSettingsTest, FactoryBlockIsTheFactoryTable)
{
    // The control bytes start at offset 16, after the 8-byte signature and 8 zero bytes, 35 bytes
    // in all.
    EXPECT_EQ(FactoryDeviceSettings().toByteArray(),
              QByteArray("KESTOVIN") + QByteArray(8, '\0') +
                  hex("03 00 03 00 03 00 03 02 03 03 03 21 00 03 03 02 01 04 01"));
    EXPECT_EQ(FactoryDeviceSettings().signatureText(), "KESTOVIN");
}

TEST(DeviceSettingsTest, ComposeTakesEachControlInItsEncoding)
{
    DeviceControlValues v;
    // Traced: trk_16, trk_18 and trk_20 land at offsets 16, 18 and 20, each followed by a zero.
    // rgb_22 = 0 becomes 01 and rgb_31 = 2 becomes 03. The zone 21 lands at offset 27 as 0x15,
    // chk_28 gives 01, and rgb_32 to rgb_34 go in unchanged.
    v.trk_16 = 1, v.trk_18 = 2, v.trk_20 = 7;
    v.rgb_22 = 0, v.rgb_23 = 1, v.rgb_24 = 2; // index + 1
    v.trk_25 = 4, v.trk_26 = 6;
    v.chk_28 = true;
    v.trk_29 = 5, v.trk_30 = 0;
    v.rgb_31 = 2;                             // index + 1
    v.rgb_32 = 0, v.rgb_33 = 4, v.rgb_34 = 3; // index itself
    EXPECT_EQ(ComposeDeviceSettings(v, 21).toByteArray(),
              QByteArray(16, '\0') +
                  hex("01 00 02 00 07 00 01 02 03 04 06 15 01 05 00 03 00 04 03"));
    // A group left without a selection writes 0 back for its index + 1 byte.
    v.rgb_22 = -1;
    // -1 + 1 writes 0, and the zone argument 7 goes to offset 27 as it is.
    EXPECT_EQ(ComposeDeviceSettings(v, 7).bytes[22], 0);
    EXPECT_EQ(ComposeDeviceSettings(v, 7).bytes[27], 7);
}

TEST(DeviceSettingsTest, LoadReadsShortLongAndOutOfRangeFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kSystemIniName);
    DeviceSettings block;
    QString error;
    EXPECT_EQ(LoadDeviceSettings(path, block, &error), LoadResult::Missing);

    // Empty file: every byte stays zero; track bars 0, "+1" groups without selection, the
    // index groups on their first item.
    writeBytes(path, {});
    ASSERT_EQ(LoadDeviceSettings(path, block, &error), LoadResult::Loaded);
    DeviceControlValues empty = ControlValuesFromBlock(block);
    EXPECT_EQ(empty.trk_16, 0);
    EXPECT_EQ(empty.trk_29, 0);
    EXPECT_EQ(empty.rgb_22, -1);
    EXPECT_EQ(empty.rgb_23, -1);
    EXPECT_EQ(empty.rgb_24, -1);
    EXPECT_EQ(empty.rgb_31, -1);
    EXPECT_EQ(empty.rgb_32, 0);
    EXPECT_EQ(empty.rgb_33, 0);
    EXPECT_EQ(empty.rgb_34, 0);
    EXPECT_FALSE(empty.chk_28);

    // A short file over a filled block: bytes past its end keep their previous contents.
    block = FactoryDeviceSettings();
    // Twenty bytes of 1 cover offsets 0 to 19, while offset 22 keeps the factory 3 from before the
    // load. A load therefore overwrites only what the file holds.
    writeBytes(path, QByteArray(20, '\x01'));
    ASSERT_EQ(LoadDeviceSettings(path, block, &error), LoadResult::Loaded);
    EXPECT_EQ(block.bytes[19], 1);
    EXPECT_EQ(block.bytes[22], 3);

    // A long file: only the first 35 bytes.
    QByteArray longFile = FactoryDeviceSettings().toByteArray() + QByteArray(10, '\x09');
    writeBytes(path, longFile);
    block = DeviceSettings{};
    ASSERT_EQ(LoadDeviceSettings(path, block, &error), LoadResult::Loaded);
    EXPECT_EQ(block.toByteArray(), FactoryDeviceSettings().toByteArray());

    // Values beyond the controls' ranges.
    DeviceSettings wild;
    // All bytes at 200 show the caps: track bars at 7, rgb_22 and rgb_31 at 2, rgb_23 at 1, and
    // rgb_32 and rgb_34 at 4. The check box reads 200 as ticked.
    wild.bytes.fill(200);
    const DeviceControlValues v = ControlValuesFromBlock(wild);
    EXPECT_EQ(v.trk_16, 7);
    EXPECT_EQ(v.trk_30, 7);
    EXPECT_EQ(v.rgb_22, 2);
    EXPECT_EQ(v.rgb_23, 1);
    EXPECT_EQ(v.rgb_31, 2);
    EXPECT_EQ(v.rgb_32, 4);
    EXPECT_EQ(v.rgb_34, 4);
    EXPECT_TRUE(v.chk_28);
}

TEST(DeviceSettingsTest, RefusedWriteLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(kSystemIniName);
    const QByteArray old = hex("0102030405");
    writeBytes(path, old);
    // The hook refuses every write, so both writers must fail. It is cleared before the assertions
    // so that a failed ASSERT cannot leave it set for later tests.
    rovana::SetWriteFault([](const QString &) { return false; });
    QString error;
    EXPECT_FALSE(WriteDeviceSettings(path, FactoryDeviceSettings(), &error));
    EXPECT_FALSE(
        WriteDeviceClock(dir.filePath(kTimeIniName), QDate(2016, 1, 5), QTime(1, 2, 3), &error));
    rovana::SetWriteFault(nullptr);
    EXPECT_FALSE(error.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    EXPECT_FALSE(QFile::exists(dir.filePath(kTimeIniName)));
    // One file, hidden ones included, means neither failed write left a temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no leftovers
}

TEST(DeviceFieldsTest, NamesAndRanges)
{
    // The raw name rgb_22 and recording_quality find the same entry, which accepts 1 to 3,
    // matching rgb_22's index + 1 byte.
    ASSERT_NE(FindDeviceField("recording_quality"), nullptr);
    EXPECT_EQ(FindDeviceField("rgb_22"), FindDeviceField("recording_quality"));
    EXPECT_EQ(FindDeviceField("nonsense"), nullptr);
    const DeviceField &q = *FindDeviceField("recording_quality");
    EXPECT_FALSE(DeviceFieldAccepts(q, 0));
    EXPECT_TRUE(DeviceFieldAccepts(q, 3));
    EXPECT_FALSE(DeviceFieldAccepts(q, 4));
    // 26 and 33 pass but 27 does not, so the zone range has gaps.
    const DeviceField &tz = *FindDeviceField("time_zone");
    EXPECT_TRUE(DeviceFieldAccepts(tz, 26));
    EXPECT_TRUE(DeviceFieldAccepts(tz, 33));
    EXPECT_FALSE(DeviceFieldAccepts(tz, 27));
}

TEST(DeviceClockTest, FifthOfJanuary2016)
{
    const QByteArray clock = ComposeDeviceClock(QDate(2016, 1, 5), QTime(13, 7, 9));
    EXPECT_EQ(clock, QByteArray(16, '\0') + hex("E0 07 01 00 05 00 0D 00 07 00 09 00 0E"));
    EXPECT_EQ(clock.size(), kDeviceClockSize);
}

TEST(TimeZonesTest, CodesAndHourCodes)
{
    struct Case
    {
        const char *display;
        const char *code;
        int hour;
    } cases[] = {
        {"(UTC+09:00) Seoul", "2100", 21},       {"(UTC-05:00) Eastern", "0700", 7},
        {"(UTC-03:30) Newfoundland", "0870", 8}, {"(UTC) Coordinated Universal", "1200", 12},
        {"(UTC-12:00) Dateline", "0000", 0},     {"(UTC+14:00) Kiritimati", "2600", 26},
        {"(UTC+05:30) Chennai", "1730", 17},     {"(UTC+05:45) Kathmandu", "1745", 17},
        {"(UTC+09:30) Darwin", "2130", 21},      {"(UTC+12:45) Chatham", "2445", 24},
        {"(UTC-09:30) Marquesas", "0270", 2},
    };
    QStringList displays;
    for (const Case &c : cases) {
        // Each code is 12 plus the whole-hour offset, then the minutes: +09:00 gives 2100 and
        // -05:00 gives 0700. A negative half hour goes one hour lower with 70, so -03:30 gives
        // 0870. The hour code is the first two digits, so 2445 gives 24.
        EXPECT_EQ(ZoneCodeFromDisplay(c.display).value_or("none"), c.code) << c.display;
        displays << c.display;
    }
    const QStringList entries = BuildZoneEntries(displays);
    for (const Case &c : cases) {
        const int i = entries.indexOf(QString(c.code) + "=" + c.display);
        ASSERT_GE(i, 0) << c.display;
        EXPECT_EQ(TimeZoneHourCode(entries, i), c.hour) << c.display;
    }
    // Indexes past either end give no hour code.
    EXPECT_EQ(TimeZoneHourCode(entries, entries.size()), std::nullopt);
    EXPECT_EQ(TimeZoneHourCode(entries, -1), std::nullopt);
}

TEST(TimeZonesTest, SortsByOffsetThenTextAndLeavesOutUnconvertible)
{
    // Texts without a well-formed (UTC±hh:mm) or (UTC) prefix are dropped. The rest sort by code,
    // then case-insensitively by text, so Osaka comes before seoul.
    const QStringList entries = BuildZoneEntries({
        "(UTC+09:00) seoul",
        "(UTC-05:00) Eastern",
        "Local time without offset",
        "(UTC+09:00) Osaka",
        "(UTC+9) Broken",
        "(UTC+09:00 Unclosed",
        "(UTC) Coordinated",
    });
    EXPECT_EQ(entries, QStringList({"0700=(UTC-05:00) Eastern", "1200=(UTC) Coordinated",
                                    "2100=(UTC+09:00) Osaka", "2100=(UTC+09:00) seoul"}));
    EXPECT_EQ(ZoneDisplayTexts(entries).first(), "(UTC-05:00) Eastern");
}

TEST(TimeZonesTest, SystemListHasSeoulAndOnlyConvertibleTexts)
{
    // Equal counts mean every system zone text converts, and the first entry is the -12:00 zone
    // with code 0000.
    const QStringList displays = SystemZoneDisplays();
    ASSERT_GT(displays.size(), 50);
    EXPECT_TRUE(displays.contains("(UTC+09:00) Korea Standard Time"));
    EXPECT_TRUE(displays.contains("(UTC) UTC"));
    const QStringList entries = BuildZoneEntries(displays);
    EXPECT_EQ(entries.size(), displays.size());
    EXPECT_TRUE(entries.first().startsWith("0000=")) << entries.first().toStdString();
}

// Zones that Qt's table knows only by an older IANA name than the system's database uses.
TEST(TimeZonesTest, SystemListHasZonesKnownByTheirOlderNames)
{
    const QStringList entries = BuildZoneEntries(SystemZoneDisplays());
    const struct
    {
        const char *entry;
        int hourCode;
    } cases[] = {
        {"1730=(UTC+05:30) India Standard Time", 17},
        {"1745=(UTC+05:45) Nepal Standard Time", 17},
        {"1000=(UTC-02:00) Greenland Standard Time", 10},
    };
    for (const auto &c : cases) {
        const int i = entries.indexOf(c.entry);
        ASSERT_GE(i, 0) << c.entry;
        EXPECT_EQ(TimeZoneHourCode(entries, i), c.hourCode);
    }
    QStringList names;
    // The text after the offset's closing parenthesis must not repeat across the list.
    for (const QString &e : entries)
        names << e.section(QLatin1Char(')'), 1);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size())
        << "a Windows zone listed twice";
}

TEST(MemoryPresetsTest, BarWidthsAndLegend)
{
    const auto &p = MemoryAllocationPresets();
    for (const auto &row : p)
        EXPECT_EQ(row[0] + row[1] + row[2] + row[3], 100);
    EXPECT_EQ(MemoryBarWidths(529, p[1]), (std::array<int, 3>{291, 53, 26}));
    EXPECT_EQ(MemoryBarWidths(529, p[0]), (std::array<int, 3>{397, 53, 26}));
    EXPECT_EQ(MemoryBarWidths(529, p[2]), (std::array<int, 3>{185, 106, 26}));
    // 50 × 5% = 2.5 gives 2, 50 × 15% = 7.5 gives 8, and 50 × 25% = 12.5 gives 12: halves go to
    // the even neighbour. The fourth share gets no width.
    EXPECT_EQ(MemoryBarWidths(50, {5, 15, 25, 55}),
              (std::array<int, 3>{2, 8, 12})); // halves to even
    EXPECT_EQ(MemoryLegendTexts(p[2])[3], "Motion : 40%");
}

TEST(LanguageTablesTest, SameIdsAndExactTexts)
{
    // Both tables hold 76 texts under the same ids. Texts are compared exactly, doubled spaces and
    // spelling included.
    const LanguageTables t = BuildLanguageTables();
    EXPECT_EQ(t.KoreanTexts.size(), 76);
    EXPECT_EQ(t.EnglishTexts.keys().size(), 76);
    for (int id : t.KoreanTexts.keys())
        EXPECT_TRUE(t.EnglishTexts.contains(id)) << id;
    EXPECT_EQ(TextFor(t.KoreanTexts, 1108), QStringLiteral("해  제"));
    EXPECT_EQ(TextFor(t.EnglishTexts, 1142), "74C(165.2F)");
    EXPECT_EQ(TextFor(t.KoreanTexts, 1141), QStringLiteral("70℃"));
    EXPECT_EQ(TextFor(t.EnglishTexts, 1052), "Voltage interupt");
    EXPECT_EQ(TextFor(t.EnglishTexts, 1045), "Would you like to continue?");
    EXPECT_EQ(TextFor(t.KoreanTexts, 1045), QStringLiteral("계속 진행 하시겠습니까 ?"));
    EXPECT_TRUE(TextFor(t.EnglishTexts, 1009).isEmpty());
    EXPECT_TRUE(IsKoreanLanguageName(QStringLiteral("한국어")));
    EXPECT_FALSE(IsKoreanLanguageName("American English"));
}

TEST(CardInfoTest, FolderSizeAndMegabytes)
{
    QTemporaryDir dir;
    QDir d(dir.path());
    d.mkpath("Normal/sub");
    d.mkpath("Normal/.trash");
    writeBytes(dir.filePath("Normal/a.avi"), QByteArray(1000, 'a'));
    writeBytes(dir.filePath("Normal/.hidden"), QByteArray(24, 'h'));
    writeBytes(dir.filePath("Normal/sub/b.avi"), QByteArray(500, 'b'));
    writeBytes(dir.filePath("Normal/.trash/c.avi"), QByteArray(7000, 'c'));
    // 1000 + 24 + 500: the hidden file and the subfolder count, but the 7000 bytes under .trash do
    // not. A trailing slash changes nothing, and a missing folder gives 0.
    EXPECT_EQ(FolderSize(dir.filePath("Normal")), 1524);
    EXPECT_EQ(FolderSize(dir.filePath("Normal/")), 1524);
    EXPECT_EQ(FolderSize(dir.filePath("Missing")), 0);

    const qint64 mb = 1048576;
    EXPECT_EQ(MegabytesPlain(mb * 3 / 2), "2 MB");   // 1.5 -> 2
    EXPECT_EQ(MegabytesPlain(mb * 5 / 2), "2 MB");   // 2.5 -> 2
    EXPECT_EQ(MegabytesPlain(mb * 5000), "5000 MB"); // above 4 GiB, no separators
    EXPECT_EQ(MegabytesPlain(0), "0 MB");
    // The separated form adds grouping characters, so it is longer than the plain digits.
    EXPECT_TRUE(MegabytesWithSeparators(mb * 1234567).endsWith(" MB"));
    EXPECT_GT(MegabytesWithSeparators(mb * 1234567).size(), QString("1234567 MB").size());

    const CardSpace none = GetCardSpace(dir.filePath("Missing"));
    EXPECT_FALSE(none.enterable);
    const CardSpace space = GetCardSpace(dir.path());
    EXPECT_TRUE(space.enterable && space.ok);
    EXPECT_GT(space.total, 0);
}

TEST(CardFormatTest, DriveListAndPreselection)
{
    // The variable replaces the drive search with a colon-separated list, each entry ending in one
    // slash. It is unset at once so it does not reach later tests.
    qputenv("ROVANA_CARD_ROOTS", "/tmp/cardA:/tmp/cardB/");
    EXPECT_EQ(FormatDriveList(), QStringList({"/tmp/cardA/", "/tmp/cardB/"}));
    qunsetenv("ROVANA_CARD_ROOTS");
    // One drive is preselected even with no current drive. Among several, only an exact match
    // counts, otherwise -1.
    EXPECT_EQ(PreselectFormatDrive({"/media/a/"}, ""), 0);
    EXPECT_EQ(PreselectFormatDrive({"/media/a/", "/media/b/"}, "/media/b/"), 1);
    EXPECT_EQ(PreselectFormatDrive({"/media/a/", "/media/b/"}, "/media/c/"), -1);
    EXPECT_EQ(PreselectFormatDrive({"/media/a/", "/media/b/"}, ""), -1);
    // A plain folder is never handed to the format tool.
    QString why;
    EXPECT_TRUE(RemovableBlockDeviceOf("/tmp/", &why).isEmpty());
    EXPECT_TRUE(why.contains("/tmp/"));
}
