// The clip catalogue without widgets: folder listing rules, cell texts, the resolution
// probe and its cache.
#include "clip_fixtures.h"
#include "library/ClipFolderScan.h"
#include "library/ClipRowCache.h"
#include "library/ClipTexts.h"
#include "library/MediaProbe.h"
#include "library/ProbeCache.h"
#include "library/TripGrouping.h"
#include "support/sample_card.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rovana;
using namespace rovana::testing;

namespace {

// Size and date texts are locale-formatted, so every test starts in US English. The shared probe
// cache is cleared so that answers from an earlier test do not fill the info cells.
class Catalogue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ProbeCache::Shared().Clear();
        root = dir.path() + "/card/";
    }
    // The default locale is process-wide, so it is restored for later tests.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QStringList names(const QVector<ClipRecord> &rows)
    {
        QStringList out;
        for (const auto &r : rows)
            out << r.fileName;
        return out;
    }

    QTemporaryDir dir;
    QString root;
};

TEST_F(Catalogue, SampleCardListsFoldersInOrderWithPictureClass)
{
    ASSERT_TRUE(makeSampleCard(dir.path() + "/card",
                               {"--clips", "1", "--seconds", "1", "--copies", "--fps", "2"}));
    const auto rows = ListClipCatalogue(root, ClipCategory::All);
    ASSERT_EQ(rows.size(), 5); // Normal: FHD avi, HD avi, mp4; Event and Emergency: one each
    QStringList folders, infos;
    for (const auto &r : rows) {
        // The folder is the first path part after the card root.
        folders << r.path.mid(root.size()).section('/', 0, 0);
        infos << r.info;
        EXPECT_EQ(r.path, root + folders.last() + "/" + r.fileName);
        // The sample card was made with one-second clips; the length comes from the probe, so 150
        // ms of slack is allowed.
        EXPECT_NEAR(double(r.lengthMs), 1000, 150)
            << "length from the probe: " << r.path.toStdString();
    }
    EXPECT_EQ(folders, (QStringList{"Normal", "Normal", "Normal", "Event", "Emergency"}));
    EXPECT_EQ(infos, (QStringList{"FHD", "HD", "FHD", "FHD", "FHD"}));
    EXPECT_TRUE(rows[1].fileName.endsWith(".avi"));
    EXPECT_TRUE(rows[2].fileName.endsWith(".mp4"));

    // The card's clips were recorded back to back: one drive through all three folders.
    const QVector<Trip> trips = GroupClipRecords(rows);
    ASSERT_EQ(trips.size(), 1);
    EXPECT_EQ(trips[0].clips.size(), 5);

    // The Event category lists only the Event folder's clip, the same path as the fourth row of
    // All.
    const auto event = ListClipCatalogue(root, ClipCategory::Event);
    ASSERT_EQ(event.size(), 1);
    EXPECT_EQ(event[0].path, rows[3].path);
}

TEST_F(Catalogue, FolderListingRules)
{
    // AVI before MP4 whatever the names, extension case ignored, hidden files, other files
    // and folders left out, a missing folder adds nothing.
    for (const char *name : {"Normal/b.mp4", "Normal/c.avi", "Normal/A.AVI", "Normal/.hidden.avi",
                             "Normal/notes.txt", "Normal/clip.avi.bak", "Emergency/e.Mp4"})
        ASSERT_TRUE(MakeFile(root + name));
    // A folder whose name ends in ".avi" must not be listed as a clip.
    ASSERT_TRUE(QDir().mkpath(root + "Normal/folder.avi"));

    const auto rows = ListClipCatalogue(root, ClipCategory::All);
    // A.AVI sorts before c.avi because case is ignored, and both AVIs come before the MP4s.
    EXPECT_EQ(names(rows), (QStringList{"A.AVI", "c.avi", "b.mp4", "e.Mp4"}));
    for (const auto &r : rows) {
        EXPECT_EQ(r.info, "") << "not media: " << r.fileName.toStdString();
        EXPECT_TRUE(r.fandR.isEmpty());
    }

    // found starts true so the test sees it set false for the missing Event folder and true again
    // for Emergency.
    bool found = true;
    EXPECT_TRUE(ListClipFolder(root + "Event/", &found).isEmpty());
    EXPECT_FALSE(found);
    ListClipFolder(root + "Emergency/", &found);
    EXPECT_TRUE(found);
}

// Sizes are shown in KiB rounded to whole units with locale grouping. For example, 2000000 / 1024
// = 1953.1 gives 1,953 k, and 5 TiB plus 512 bytes is 5,368,709,120.5 k, which rounds to ...121.
// That count lies past 32 bits.
TEST_F(Catalogue, SizeTexts)
{
    struct Case
    {
        qint64 bytes;
        const char *text;
    };
    const Case cases[] = {
        {0, "0 k"},
        {511, "0 k"},
        {512, "1 k"},
        {2560, "3 k"}, // halves go up, not to even
        {2000000, "1,953 k"},
        {qint64(3) << 30, "3,145,728 k"},
        {(qint64(5) << 40) + 512, "5,368,709,121 k"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClipSizeText(c.bytes), c.text) << c.bytes;

    // German grouping uses a dot.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ClipSizeText(2000000), "1.953 k");
}

TEST_F(Catalogue, FileOfThreeGibibytesShowsItsSize)
{
    const QString path = root + "Normal/big.avi";
    ASSERT_TRUE(MakeFile(path, ""));
    QFile file(path);
    // The 3 GiB file is made by resizing, which needs a file system that allows a file that large.
    if (!file.resize(qint64(3) << 30))
        GTEST_SKIP() << "no sparse 3 GiB file here";
    const auto rows = ListClipFolder(root + "Normal/");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].size, qint64(3) << 30);
    EXPECT_EQ(rows[0].sizeText, "3,145,728 k");
}

TEST_F(Catalogue, DateTextsFromFileTimes)
{
    struct Case
    {
        QDateTime written;
        const char *text;
    };
    // Seconds are taken down to an even value, so 57.9 s shows 56. At 0:00:01 the time becomes
    // midnight and only the date is shown.
    const Case cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(12, 34, 57, 900)), "3/5/24 12:34:56 PM"},
        {QDateTime(QDate(2024, 3, 5), QTime(9, 0, 2)), "3/5/24 9:00:02 AM"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1)), "3/5/24"}, // midnight: date alone
    };
    for (const Case &c : cases) {
        const QString path = root + "Normal/clip.avi";
        ASSERT_TRUE(MakeFile(path));
        ASSERT_TRUE(SetModified(path, c.written));
        const auto rows = ListClipFolder(root + "Normal/");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].dateText, c.text);
        // The kept modification time has even seconds as well, not only the text.
        EXPECT_EQ(rows[0].modified.time().second() % 2, 0);
    }
}

TEST_F(Catalogue, RememberedRowsNeverShowAFileAsItWas)
{
    const QString folder = root + "Normal/";
    const QDateTime t0(QDate(2024, 5, 1), QTime(10, 0, 0));
    // All files share t0, so the cache must notice a change of size alone as well as a change of
    // time.
    for (const char *name : {"b.avi", "c.avi", "d.mp4", "e.avi"}) {
        ASSERT_TRUE(MakeFile(folder + name));
        ASSERT_TRUE(SetModified(folder + name, t0));
    }
    ClipRowCache cache;
    // The cached listing against one made from scratch, field by field.
    const auto matchesFresh = [&](const char *step) {
        SCOPED_TRACE(step);
        const auto cached = cache.ListFolder(folder);
        const auto fresh = ListClipFolder(folder);
        EXPECT_EQ(names(cached), names(fresh));
        for (qsizetype i = 0; i < std::min(cached.size(), fresh.size()); ++i) {
            EXPECT_EQ(cached[i].path, fresh[i].path);
            EXPECT_EQ(cached[i].size, fresh[i].size);
            EXPECT_EQ(cached[i].sizeText, fresh[i].sizeText);
            EXPECT_EQ(cached[i].fileTimeMs, fresh[i].fileTimeMs);
            EXPECT_EQ(cached[i].modified, fresh[i].modified);
            EXPECT_EQ(cached[i].dateText, fresh[i].dateText);
        }
        return names(cached);
    };
    matchesFresh("first listing");
    matchesFresh("unchanged");

    // Same count of files, but one grown, one touched and one renamed so it sorts first.
    ASSERT_TRUE(MakeFile(folder + "b.avi", QByteArray(5000, 'x')));
    // b.avi's time is put back to t0, so only its size differs from the cached row.
    ASSERT_TRUE(SetModified(folder + "b.avi", t0));
    ASSERT_TRUE(SetModified(folder + "c.avi", t0.addSecs(3600)));
    ASSERT_TRUE(QFile::rename(folder + "e.avi", folder + "A.avi"));
    EXPECT_EQ(matchesFresh("changed"), (QStringList{"A.avi", "b.avi", "c.avi", "d.mp4"}));
    ASSERT_TRUE(QFile::remove(folder + "d.mp4"));
    ASSERT_TRUE(MakeFile(folder + "a.MP4"));
    // The new a.MP4 comes last because AVIs sort before MP4s.
    EXPECT_EQ(matchesFresh("removed and added"), (QStringList{"A.avi", "b.avi", "c.avi", "a.MP4"}));

    // A known answer rides along with the row, until the file changes.
    const ClipRecord first = cache.ListFolder(folder).value(0);
    EXPECT_FALSE(first.infoKnown);
    // The probe answer is stored under the row's key, so the next listing carries it without
    // probing.
    ProbeCache::Shared().Store(ProbeKeyOf(first), {"HD"});
    EXPECT_EQ(cache.ListFolder(folder).value(0).info, "HD");
    EXPECT_TRUE(cache.ListFolder(folder).value(0).infoKnown);
    // A new modification time gives a new key, so the stored answer no longer applies and the info
    // goes back to unknown.
    ASSERT_TRUE(SetModified(first.path, t0.addSecs(7200)));
    EXPECT_FALSE(cache.ListFolder(folder).value(0).infoKnown);
    EXPECT_EQ(cache.ListFolder(folder).value(0).info, "");

    bool found = true;
    EXPECT_TRUE(cache.ListFolder(root + "Event/", &found).isEmpty());
    EXPECT_FALSE(found);
}

// 1920x1080 gives FHD in either container. The portrait 1080x1920 gives HD, so the order of width
// and height matters. An unreadable file gives an empty answer.
TEST_F(Catalogue, ProbeNamesFullHdAnywhereInTheDescription)
{
    struct Case
    {
        const char *name;
        int width, height; // 0: not a clip
        const char *info;
    };
    const Case cases[] = {
        {"fhd.avi", 1920, 1080, "FHD"},
        {"fhd.mp4", 1920, 1080, "FHD"},
        {"hd.avi", 1280, 720, "HD"},
        {"tall.mp4", 1080, 1920, "HD"},
        {"hd_1920x1080.mp4", 1280, 720, "FHD"}, // the file name is part of the description
        {"broken.avi", 0, 0, ""},
    };
    for (const Case &c : cases) {
        const QString path = root + c.name;
        ASSERT_TRUE(c.width ? MakeClip(path, c.width, c.height) : MakeFile(path));
        EXPECT_EQ(ProbeResolution(path), c.info) << c.name;
        // Blanks around the path are ignored.
        EXPECT_EQ(ProbeResolution("  " + path + " "), c.info) << "blanks around " << c.name;
    }
    // A file the probe cannot read has a length of -1.
    EXPECT_EQ(ProbeClip(root + "broken.avi").lengthMs, -1);
    EXPECT_EQ(ProbeResolution(""), "");
    EXPECT_EQ(ProbeResolution("   "), "");
    EXPECT_EQ(ProbeResolution(root + "missing.avi"), "");
}

TEST_F(Catalogue, UnchangedFileIsNotOpenedAgain)
{
    const QString path = root + "Normal/a.avi";
    ASSERT_TRUE(MakeClip(path, 1920, 1080));
    const QDateTime written(QDate(2024, 1, 2), QTime(3, 4, 6));
    ASSERT_TRUE(SetModified(path, written));
    EXPECT_EQ(ListClipCatalogue(root, ClipCategory::Normal).value(0).info, "FHD");

    // Same size and time, content no longer a clip: the cached answer stands.
    const qint64 size = QFileInfo(path).size();
    // The file is overwritten with the same number of bytes and its time is restored, so the key
    // stays the same.
    ASSERT_TRUE(MakeFile(path, QByteArray(size, 'x')));
    ASSERT_TRUE(SetModified(path, written));
    EXPECT_EQ(ListClipCatalogue(root, ClipCategory::Normal).value(0).info, "FHD");

    // A new modification time makes it a new file.
    ASSERT_TRUE(SetModified(path, written.addSecs(2)));
    // The file is probed again, and its content is no longer a clip.
    EXPECT_EQ(ListClipCatalogue(root, ClipCategory::Normal).value(0).info, "");
}

} // namespace
