// The main window's next/previous and the trips list: the player follows the clips in the
// order the library shows them.
#include "app/TfrmMain.h"
#include "library/ClipLibrary.h"
#include "library/TripList.h"
#include "library/TripTreeModel.h"
#include "platform/Messages.h"
#include "playback/PlayerSession.h"
#include "support/sample_card.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

// Runs the event loop in 10 ms slices until `done` holds or `ms` passes (20 s by default), then
// returns one last check.
bool WaitFor(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A window listing a card of one drive: Normal 10:30:00, Event 10:30:02, Normal 10:30:04.
struct Window
{
    QTemporaryDir programDir;
    std::unique_ptr<TfrmMain> w;

    Window()
    {
        // The card is generated inside the program folder, so it is removed with it. A failed
        // generation is recorded, but the window is still built.
        const QString card = programDir.path() + "/card";
        EXPECT_TRUE(rovana::testing::makeSampleCard(card, {"--drive", "3", "--seconds", "2",
                                                           "--fps", "2", "--front", "320x180",
                                                           "--rear", "160x90", "--copies"}));
        QDir(programDir.path()).mkpath("env");
        qputenv("ROVANA_PROGRAM_DIR", programDir.path().toUtf8());
        qputenv("ROVANA_CARD_ROOTS", card.toUtf8());
        // Messages are accepted and discarded, so none blocks a test.
        SetMessageSink([](const MessageRecord &) { return true; });
        w = std::make_unique<TfrmMain>();
        w->show();
        // Waiting for the probes first lets the record count and order settle before the tests
        // read them.
        w->library->WaitForProbes();
    }
    ~Window()
    {
        w.reset();
        ResetMessageSink();
        qunsetenv("ROVANA_PROGRAM_DIR");
        qunsetenv("ROVANA_CARD_ROOTS");
    }
    // File name only of the clip the session is playing, which keeps the expected names free of
    // the temporary path.
    QString playing() const { return QFileInfo(w->session->currentClipPath).fileName(); }
};

TEST(LibraryOrder, NextAndPreviousFollowTheSortedTableAlsoAfterASortWhilePlaying)
{
    Window win;
    TfrmMain &w = *win.w;
    ASSERT_EQ(w.library->RecordCount(), 3);
    // Scan order is Normal 103000, Normal 103004, Event 103002; names sort by time.
    w.grdFilesTV->sortByColumn(0, Qt::DescendingOrder); // 103004, 103002, 103000
    // Row 1 of the descending table is 103002. Next then moves down the shown order to 103000, not
    // along scan order.
    w.library->FocusRecord(1);
    w.session->grdFilesTVDblClick();
    EXPECT_EQ(win.playing(), "20240315_103002_EVT.avi");
    w.btnNextFrame->click();
    EXPECT_EQ(win.playing(), "20240315_103000_NOR.avi");

    // Sorted anew while it plays: next goes on from the playing clip's new place.
    w.grdFilesTV->sortByColumn(0, Qt::AscendingOrder); // 103000, 103002, 103004
    // After the ascending sort, 103000 is the first row, so two presses of next give 103002 and
    // then 103004, and backward returns to 103002.
    w.btnNextFrame->click();
    EXPECT_EQ(win.playing(), "20240315_103002_EVT.avi");
    w.btnNextFrame->click();
    EXPECT_EQ(win.playing(), "20240315_103004_NOR.avi");
    w.btnPlayBackward->click();
    EXPECT_EQ(win.playing(), "20240315_103002_EVT.avi");
}

TEST(LibraryOrder, TripsListPlaysItsClipsInRecordingOrder)
{
    Window win;
    TfrmMain &w = *win.w;
    // The trips list is built from the probes, and they are awaited again before the list is
    // checked.
    w.chkTrips->click();
    w.library->WaitForProbes();
    ASSERT_TRUE(w.library->TripsShown());
    EXPECT_FALSE(w.grdTripsTV->isHidden());
    const TripTreeModel *trips = w.library->Trips()->Model();
    // All three clips form one trip. Child row 1 under it is the second clip in recording order,
    // 103002.
    ASSERT_EQ(trips->rowCount(), 1);
    const QModelIndex second = trips->index(1, 0, trips->index(0, 0));
    w.grdTripsTV->setCurrentIndex(second);
    // The signal is emitted directly, as a double click would emit it.
    emit w.grdTripsTV->doubleClicked(second);
    EXPECT_EQ(win.playing(), "20240315_103002_EVT.avi");
    w.btnNextFrame->click();
    EXPECT_EQ(win.playing(), "20240315_103004_NOR.avi");
    w.btnPlayBackward->click();
    // Two steps back from 103004 reach 103000, the trip's first clip.
    w.btnPlayBackward->click();
    EXPECT_EQ(win.playing(), "20240315_103000_NOR.avi");
}

} // namespace
