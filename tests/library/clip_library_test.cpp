// The library controller over real widgets: drives from ROVANA_CARD_ROOTS, the start-up
// steps, drive change, arrival and removal, categories, sorting and the player's accessors.
// Scans come back from a worker thread: each step waits for its scan before looking.
#include "clip_fixtures.h"
#include "library/ClipKind.h"
#include "library/ClipLibrary.h"
#include "library/DriveMonitor.h"
#include "library/ProbeCache.h"
#include "platform/FileNameBytes.h"
#include "library/TripList.h"
#include "library/TripTreeModel.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/ProgramDir.h"
#include "platform/WholeFile.h"
#include "support/library_controls.h"
#include "support/sample_card.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHeaderView>
#include <QLocale>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace rovana;
using namespace rovana::testing;

namespace {

class Library : public ::testing::Test, protected LibraryControls
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ProbeCache::Shared().Clear();
        E = dir.path() + "/E/";
        F = dir.path() + "/F/";
        G = dir.path() + "/G/";
        QDir().mkpath(dir.path() + "/prog/env");
        qputenv("ROVANA_PROGRAM_DIR", (dir.path() + "/prog").toLocal8Bit());
        setRoots({E, F, G});
        SetMessageSink([this](const MessageRecord &m) {
            messages << m.text;
            return true;
        });
        library = NewLibrary();
    }
    void TearDown() override
    {
        library.reset();
        SetWriteFault({});
        ResetMessageSink();
        qunsetenv("ROVANA_PROGRAM_DIR");
        qunsetenv("ROVANA_CARD_ROOTS");
        QLocale::setDefault(QLocale::c());
    }

    static void setRoots(const QStringList &roots)
    {
        QStringList bare;
        for (const QString &r : roots)
            bare << QDir::cleanPath(r);
        qputenv("ROVANA_CARD_ROOTS", bare.join(':').toLocal8Bit());
    }
    // A card with clip files (not media) in the given folders.
    static void makeCard(const QString &root, const QStringList &files)
    {
        QDir().mkpath(root + "Normal");
        for (const QString &f : files)
            ASSERT_TRUE(MakeFile(root + f));
    }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < cboDrive.count(); ++i)
            out << cboDrive.itemText(i);
        return out;
    }
    QStringList paths() const
    {
        QStringList out;
        for (int i = 0; i < library->RecordCount(); ++i)
            out << library->RecordPath(i);
        return out;
    }
    QString setting(const char *key) const
    {
        return ReadString(ConfIniPath(), "SDDRIVE", key, "<none>");
    }
    void startUp()
    {
        library->FillDriveList();
        library->ReadCardSettings();
        library->ScanAtStartup();
        library->WaitForScan();
    }

    QTemporaryDir dir;
    QString E, F, G;
    QStringList messages;
    std::unique_ptr<ClipLibrary> library;
};

TEST_F(Library, TwoCardsFirstStartListsFirstCardAndRemembersIt)
{
    makeCard(E, {"Normal/a.avi", "Normal/b.mp4", "Event/c.avi"});
    makeCard(F, {"Normal/f.avi"});
    QDir().mkpath(G); // ready, but no "Normal": not a card
    startUp();
    EXPECT_EQ(entries(), (QStringList{E, F}));
    EXPECT_EQ(cboDrive.currentIndex(), 0);
    EXPECT_EQ(paths(), (QStringList{E + "Normal/a.avi", E + "Normal/b.mp4", E + "Event/c.avi"}));
    EXPECT_EQ(library->FocusedRecordIndex(), 0);
    EXPECT_EQ(setting("DEFAULT"), E);
    EXPECT_EQ(setting("DRIVETEXT"), E);
    EXPECT_EQ(library->CardRoot(), E);
    EXPECT_EQ(library->CardDriveText(), ""); // only read from an existing file
}

TEST_F(Library, RememberedCardNotAmongTheDrivesIsNotListed)
{
    // F is remembered but is no card drive now: gone, or its folder left readable outside
    // the card roots. The first present card is listed instead.
    const struct
    {
        const char *name;
        bool folderLeft;
    } cases[] = {{"gone", false}, {"folder left", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(E).removeRecursively();
        QDir(F).removeRecursively();
        makeCard(E, {"Normal/a.avi"});
        if (c.folderLeft) {
            makeCard(F, {"Normal/old.avi"});
            setRoots({E, G});
        }
        WriteString(ConfIniPath(), "SDDRIVE", "DEFAULT", F);
        WriteString(ConfIniPath(), "SDDRIVE", "DRIVETEXT", F);
        library = NewLibrary();
        startUp();
        EXPECT_EQ(entries(), QStringList{E});
        EXPECT_EQ(cboDrive.currentIndex(), 0);
        EXPECT_EQ(library->CardRoot(), E);
        EXPECT_EQ(paths(), QStringList{E + "Normal/a.avi"});
        EXPECT_EQ(library->CardDriveText(), F);
        // Start-up writes nothing: the remembered card stays remembered.
        EXPECT_EQ(setting("DEFAULT"), F);
        EXPECT_EQ(setting("DRIVETEXT"), F);
    }
    // No card at all: nothing is listed, not even the folder the remembered card left.
    setRoots({G});
    library = NewLibrary();
    startUp();
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(library->RecordCount(), 0);
}

TEST_F(Library, RememberedCardListedButOtherDriveTextSelectsNone)
{
    makeCard(E, {"Normal/a.avi"});
    makeCard(F, {"Normal/f.avi"});
    WriteString(ConfIniPath(), "SDDRIVE", "DEFAULT", F);
    WriteString(ConfIniPath(), "SDDRIVE", "DRIVETEXT", G);
    startUp();
    EXPECT_EQ(cboDrive.currentIndex(), -1);
    EXPECT_EQ(paths(), QStringList{F + "Normal/f.avi"});

    // The user's choice is remembered once its scan is in.
    cboDrive.setCurrentIndex(0);
    emit cboDrive.activated(0);
    EXPECT_TRUE(library->ScanPending());
    EXPECT_EQ(setting("DEFAULT"), F);
    library->WaitForScan();
    EXPECT_EQ(paths(), QStringList{E + "Normal/a.avi"});
    EXPECT_EQ(setting("DEFAULT"), E);
    EXPECT_EQ(setting("DRIVETEXT"), E);
    EXPECT_EQ(library->CardDriveText(), G);
}

TEST_F(Library, ArrivalAppendsAndRelistsFirstCard)
{
    makeCard(E, {"Normal/a.avi"});
    startUp();
    makeCard(G, {"Normal/g.avi"});
    library->LMDShellNotifyDriveAdd(QDir::cleanPath(G)); // without the trailing "/"
    library->WaitForScan();
    EXPECT_EQ(entries(), (QStringList{E, G}));
    EXPECT_EQ(cboDrive.currentIndex(), 0);
    EXPECT_EQ(paths(), QStringList{E + "Normal/a.avi"});

    library->LMDShellNotifyDriveAdd(G); // already listed: not twice
    EXPECT_EQ(entries(), (QStringList{E, G}));
}

TEST_F(Library, RemovalCases)
{
    makeCard(E, {"Normal/a.avi"});
    makeCard(F, {"Normal/f.avi"});
    startUp();

    // A stick without "Normal" arriving changes nothing; leaving, it selects the first entry.
    QDir().mkpath(G);
    library->LMDShellNotifyDriveAdd(G);
    EXPECT_EQ(entries(), (QStringList{E, F}));
    cboDrive.setCurrentIndex(1);
    library->LMDShellNotifyDriveRemove(G);
    EXPECT_EQ(entries(), (QStringList{E, F}));
    EXPECT_EQ(cboDrive.currentIndex(), 0);

    // The card whose clips are listed leaves: its rows go at once, the next card is listed.
    QDir(E).removeRecursively();
    library->LMDShellNotifyDriveRemove(E);
    EXPECT_EQ(library->RecordCount(), 0);
    library->WaitForScan();
    EXPECT_EQ(entries(), QStringList{F});
    EXPECT_EQ(paths(), QStringList{F + "Normal/f.avi"});
    EXPECT_EQ(library->CardRoot(), F);
    EXPECT_EQ(setting("DEFAULT"), F);

    // The last card leaves: no entry, no rows.
    QDir(F).removeRecursively();
    library->LMDShellNotifyDriveRemove(F);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(cboDrive.currentText(), "");
    EXPECT_EQ(library->RecordCount(), 0);
}

TEST_F(Library, ScanUnderWayWhenTheLastCardLeavesBringsNoRows)
{
    makeCard(E, {"Normal/a.avi", "Event/b.avi"});
    startUp();
    ASSERT_EQ(library->RecordCount(), 2);
    library->chkAllClick();
    library->LMDShellNotifyDriveRemove(E);
    library->WaitForScan();
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(library->RecordCount(), 0);
}

TEST_F(Library, RemovingAnotherCardKeepsTheListedRows)
{
    makeCard(E, {"Normal/a.avi"});
    makeCard(F, {"Normal/f.avi"});
    startUp();
    library->LMDShellNotifyDriveRemove(F);
    EXPECT_EQ(entries(), QStringList{E});
    EXPECT_EQ(paths(), QStringList{E + "Normal/a.avi"});
}

TEST_F(Library, CategoriesAndDriveChangeSelectAll)
{
    makeCard(E, {"Normal/a.avi", "Emergency/x.avi", "Emergency/y.mp4"});
    startUp();
    chkEmergency.setChecked(true);
    library->WaitForScan();
    EXPECT_EQ(paths(), (QStringList{E + "Emergency/x.avi", E + "Emergency/y.mp4"}));
    EXPECT_EQ(library->FocusedRecordIndex(), 0);
    chkEvent.setChecked(true); // no "Event" folder: the rows stay
    library->WaitForScan();
    EXPECT_EQ(paths(), (QStringList{E + "Emergency/x.avi", E + "Emergency/y.mp4"}));
    chkNormal.setChecked(true);
    library->WaitForScan();
    EXPECT_EQ(paths(), QStringList{E + "Normal/a.avi"});

    emit cboDrive.activated(0);
    library->WaitForScan();
    EXPECT_TRUE(chkAll.isChecked());
    EXPECT_EQ(library->RecordCount(), 3);
}

TEST_F(Library, RefusedSettingsWriteIsShownAfterTheScan)
{
    makeCard(E, {"Normal/a.avi"});
    makeCard(F, {"Normal/f.avi"});
    startUp();
    SetWriteFault([](const QString &) { return false; });
    cboDrive.setCurrentIndex(1);
    emit cboDrive.activated(1);
    EXPECT_TRUE(messages.isEmpty());
    library->WaitForScan();
    EXPECT_EQ(paths(), QStringList{F + "Normal/f.avi"});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Unable to write to " + ConfIniPath());
    SetWriteFault({});
    EXPECT_EQ(setting("DEFAULT"), E);
}

TEST_F(Library, TableLooksAndSortsByValue)
{
    struct File
    {
        const char *name;
        qint64 size;
        QDateTime written;
    };
    const File files[] = {
        {"a.avi", 2000000, QDateTime(QDate(2024, 10, 1), QTime(8, 0))},
        {"b.avi", 300000, QDateTime(QDate(2024, 9, 1), QTime(8, 0))},
        {"c.avi", 10000000, QDateTime(QDate(2024, 9, 30), QTime(8, 0))},
    };
    for (const File &f : files) {
        ASSERT_TRUE(MakeFile(E + "Normal/" + f.name, QByteArray(f.size, 'x')));
        ASSERT_TRUE(SetModified(E + "Normal/" + f.name, f.written));
    }
    startUp();

    QAbstractItemModel *view = grdFilesTV.model();
    const QStringList captions{"File Name", "Date Time", "Info.", "Size", "F / R", "경로"};
    const int widths[] = {150, 153, 40, 74, 47, 100};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(view->headerData(c, Qt::Horizontal).toString(), captions[c]);
        EXPECT_EQ(grdFilesTV.isColumnHidden(c), c >= 4);
        grdFilesTV.setColumnHidden(c, false); // a hidden column keeps its width for showing
        EXPECT_EQ(grdFilesTV.columnWidth(c), widths[c]);
    }
    EXPECT_EQ(grdFilesTV.verticalHeader()->defaultSectionSize(), 23);
    EXPECT_FALSE(view->flags(view->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(view->index(0, 3).data().toString(), "1,953 k");

    auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < view->rowCount(); ++r)
            out << view->index(r, c).data().toString();
        return out;
    };
    EXPECT_EQ(column(0), (QStringList{"a.avi", "b.avi", "c.avi"})); // scan order at first
    grdFilesTV.sortByColumn(3, Qt::AscendingOrder);
    EXPECT_EQ(column(0), (QStringList{"b.avi", "a.avi", "c.avi"})); // 293 < 1,953 < 9,766
    grdFilesTV.sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(column(0), (QStringList{"b.avi", "c.avi", "a.avi"})); // 9/1 < 9/30 < 10/1

    // The player's records follow the rows as shown (b, c, a), so next and previous walk
    // down the table; a sort tells the player to find its clip again.
    EXPECT_EQ(library->RecordPath(0), E + "Normal/b.avi");
    EXPECT_EQ(library->RecordPath(2), E + "Normal/a.avi");
    library->FocusRecord(1);
    EXPECT_EQ(library->FocusedRecordIndex(), 1);
    EXPECT_EQ(grdFilesTV.currentIndex().data().toString(), "c.avi");
    library->SetRecordFandR(0, "Front");
    EXPECT_EQ(library->Model()->Record(1).fandR, "Front"); // b.avi, second in scan order
    EXPECT_EQ(library->Model()->Record(0).fandR, "");
    QSignalSpy reordered(library.get(), &ClipLibrary::RecordsReordered);
    grdFilesTV.sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(reordered.count(), 1);
    EXPECT_EQ(library->RecordOfPath(E + "Normal/c.avi"), 0);
    EXPECT_EQ(library->RecordOfPath(E + "Normal/a.avi"), 2);
    EXPECT_EQ(library->RecordOfPath(E + "Normal/x.avi"), -1);
}

TEST_F(Library, RowsComeInOnePieceAndInfoFollowsFromTheProbe)
{
    ASSERT_TRUE(MakeClip(E + "Normal/a.avi", 1920, 1080));
    ASSERT_TRUE(MakeClip(E + "Normal/b.mp4", 1280, 720));
    library->FillDriveList();
    library->ReadCardSettings();
    QSignalSpy listed(library.get(), &ClipLibrary::ScanFinished);
    QSignalSpy finished(library.get(), &ClipLibrary::ProbesFinished);
    QSignalSpy inserted(library->Model(), &QAbstractItemModel::rowsInserted);
    library->ScanAtStartup();
    EXPECT_TRUE(library->ProbesPending());
    ASSERT_TRUE(listed.wait(20000));
    EXPECT_EQ(library->RecordCount(), 2);
    EXPECT_EQ(inserted.count(), 0); // one model reset, not rows trickling in
    if (finished.isEmpty())
        ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(library->ProbesPending());
    EXPECT_EQ(library->Model()->Record(0).info, "FHD");
    EXPECT_EQ(library->Model()->Record(1).info, "HD");

    // Unchanged card: every cell is filled by the scan itself.
    library->chkAllClick();
    library->WaitForScan();
    EXPECT_FALSE(library->ProbesPending());
    EXPECT_EQ(library->Model()->Record(0).info, "FHD");
    EXPECT_EQ(library->Model()->Record(1).info, "HD");
}

TEST_F(Library, CardFolderAppearingAndLeavingIsFollowed)
{
    makeCard(E, {"Normal/a.avi"});
    startUp();
    library->StartDriveMonitor();
    makeCard(G, {"Normal/g.avi"});
    ASSERT_TRUE(waitUntil([&] {
        return entries() == QStringList{E, G};
    })) << entries().join(' ').toStdString();
    QDir(E).removeRecursively();
    ASSERT_TRUE(waitUntil([&] { return entries() == QStringList{G}; }))
        << entries().join(' ').toStdString();
    library->WaitForScan();
    EXPECT_EQ(paths(), QStringList{G + "Normal/g.avi"});

    // A card folder left empty (its file system unmounted) leaves as well.
    ASSERT_TRUE(QDir(G + "Normal").removeRecursively());
    ASSERT_TRUE(QDir(G).exists());
    ASSERT_TRUE(waitUntil([&] { return entries().isEmpty(); }))
        << entries().join(' ').toStdString();
    EXPECT_EQ(library->RecordCount(), 0);
}

// Two drives of three clips (Normal, Event, Normal) made into card E: the "Trips" choice
// lists them as two trips, and the player's records are their clips in recording order.
TEST_F(Library, TripsChoiceListsDrivesAndThePlayerFollowsTheirClips)
{
    ASSERT_TRUE(makeSampleCard(E, {"--drive", "3", "--drives", "2", "--seconds", "2", "--fps", "2",
                                   "--front", "320x180", "--rear", "160x90", "--copies"}));
    QRadioButton chkTrips;
    group.addButton(&chkTrips);
    QTreeView grdTripsTV;
    library->SetTripsControls(&chkTrips, &grdTripsTV);
    startUp();
    library->WaitForProbes();
    const QStringList byFolder = paths();

    chkTrips.setChecked(true);
    library->WaitForProbes();
    EXPECT_TRUE(library->TripsShown());
    EXPECT_TRUE(grdFilesTV.isHidden());
    EXPECT_FALSE(grdTripsTV.isHidden());
    const TripTreeModel *trips = library->Trips()->Model();
    ASSERT_EQ(trips->rowCount(), 2);
    auto cell = [&](int row, int column, QModelIndex parent = {}) {
        return trips->index(row, column, parent).data().toString();
    };
    EXPECT_EQ(cell(0, TripTreeModel::colStart), "2024-03-15 10:30:00");
    EXPECT_EQ(cell(0, TripTreeModel::colEnd), "10:30:06");
    EXPECT_EQ(cell(0, TripTreeModel::colLength), "00:00:06");
    EXPECT_EQ(cell(0, TripTreeModel::colClips), "3");
    EXPECT_EQ(cell(1, TripTreeModel::colStart), "2024-03-15 10:35:06");
    const QModelIndex second = trips->index(1, 0);
    ASSERT_EQ(trips->rowCount(second), 3);
    EXPECT_EQ(cell(1, TripTreeModel::colStart, second), "20240315_103508_EVT.avi");
    EXPECT_EQ(cell(1, TripTreeModel::colClips, second), "Event");

    // Records: the clips of every trip in order, across the folders.
    ASSERT_EQ(library->RecordCount(), 6);
    QStringList records;
    for (int i = 0; i < 6; ++i)
        records << library->RecordPath(i).section('/', -1);
    EXPECT_EQ(records, (QStringList{"20240315_103000_NOR.avi", "20240315_103002_EVT.avi",
                                    "20240315_103004_NOR.avi", "20240315_103506_NOR.avi",
                                    "20240315_103508_EVT.avi", "20240315_103510_NOR.avi"}));
    library->FocusRecord(4);
    EXPECT_EQ(library->FocusedRecordIndex(), 4);
    EXPECT_TRUE(grdTripsTV.isExpanded(second));
    QSignalSpy activated(library.get(), &ClipLibrary::RecordActivated);
    emit grdTripsTV.doubleClicked(trips->index(0, 0)); // a trip row only expands
    emit grdTripsTV.doubleClicked(trips->index(1, 0, second));
    EXPECT_EQ(activated.count(), 1);
    grdTripsTV.setCurrentIndex(trips->index(1, 2));
    EXPECT_EQ(library->FocusedRecordIndex(), 3) << "a trip row stands for its first clip";

    // The distance fills in once read from the clips' fixes.
    library->Trips()->WaitForDistances();
    EXPECT_GT(cell(0, TripTreeModel::colDistance).toDouble(), 0.01);

    // Back to a category: the table as before.
    chkAll.setChecked(true);
    library->WaitForScan();
    EXPECT_FALSE(library->TripsShown());
    EXPECT_FALSE(grdFilesTV.isHidden());
    EXPECT_TRUE(grdTripsTV.isHidden());
    EXPECT_EQ(paths(), byFolder);
}

} // namespace

TEST_F(Library, NamesSortWithoutRegardToCaseAndNumbersByValue)
{
    const QStringList names{"below_half.avi", "Mixed.AvI", "UPPER.MP4", "clip10.avi",
                            "clip9.avi",      "Clip2.avi", "alpha.mp4"};
    makeCard(E, {});
    for (const QString &n : names)
        ASSERT_TRUE(MakeFile(E + "Normal/" + n));
    startUp();
    QAbstractItemModel *view = grdFilesTV.model();
    auto column = [view] {
        QStringList out;
        for (int r = 0; r < view->rowCount(); ++r)
            out << view->index(r, 0).data().toString();
        return out;
    };
    grdFilesTV.sortByColumn(0, Qt::AscendingOrder);
    const QStringList ascending{"alpha.mp4",  "below_half.avi", "Clip2.avi", "clip9.avi",
                                "clip10.avi", "Mixed.AvI",      "UPPER.MP4"};
    EXPECT_EQ(column(), ascending);
    grdFilesTV.sortByColumn(0, Qt::DescendingOrder);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(column(), descending);
}

TEST_F(Library, UndecodableNamesShowReplacementButKeepTheirBytes)
{
    makeCard(E, {});
    const QByteArray raw = PathToBytes(E) + "Normal/\xff\xfe.avi";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    startUp();
    ASSERT_EQ(library->RecordCount(), 1);
    // The record's path names the file itself; the table shows U+FFFD.
    EXPECT_EQ(PathToBytes(library->RecordPath(0)), raw);
    EXPECT_EQ(grdFilesTV.model()->index(0, 0).data().toString(),
              QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd.avi"));
    ::unlink(raw.constData()); // QTemporaryDir cannot name it
}

// Which stream shows which camera, for each kind of clip and the streams a file really has.
TEST(ClipKindTest, CameraStreamsFollowTheRecorderOrderWhenTheFileHasThem)
{
    struct Case
    {
        const char *name;
        std::vector<bool> pictures; // per stream: a picture stream?
        int front, rear;
    };
    const Case cases[] = {
        {"/card/Normal/A.AVI", {true, false, true}, 0, 2},   // front, sound, rear
        {"/card/Normal/A.avi", {true, false}, 0, -1},        // no rear stream
        {"/card/Normal/A.avi", {false, false, true}, 2, -1}, // a lone picture is the front
        {"/card/Event/B.mp4", {false, true}, 1, -1},         // sound, front
        {"/card/Event/B.MP4", {false, true, true}, 1, -1},   // an MP4 shows no rear
        {"/tmp/other.mkv", {false, true, true}, 1, -1},      // the first picture stream
        {"/tmp/sound.avi", {false}, -1, -1},
    };
    for (const Case &c : cases) {
        const CameraStreams s = CameraStreamsOf(ClipKindOf(c.name), c.pictures);
        EXPECT_EQ(s.front, c.front) << c.name;
        EXPECT_EQ(s.rear, c.rear) << c.name;
    }
    EXPECT_EQ(ClipKindOfName("x.Avi"), ClipKind::Avi);
    EXPECT_EQ(ClipKindOfName("x.mp4.bak"), ClipKind::Other);
    EXPECT_EQ(ClipKindOfName(".mp4"), ClipKind::Mp4);
}
