// The picture layouts in the main window: chosen from the menu or cycled with V, kept in the
// settings file and read at start, and the full views.
#include "app/TfrmMain.h"
#include "platform/IniFile.h"
#include "playback/LayoutSession.h"
#include "playback/PicturePanels.h"
#include "playback/PlayerSession.h"
#include "playback/VideoPanel.h"
#include "support/qt_printers.h"
#include "widgets/GradientPanel.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

struct ProgramFolder
{
    QTemporaryDir dir;
    ProgramFolder()
    {
        QDir(dir.path()).mkpath("env");
        qputenv("ROVANA_PROGRAM_DIR", dir.path().toUtf8());
        qputenv("ROVANA_CARD_ROOTS", dir.path().toUtf8() + "/no-card");
    }
    ~ProgramFolder()
    {
        qunsetenv("ROVANA_PROGRAM_DIR");
        qunsetenv("ROVANA_CARD_ROOTS");
    }
    QString ini() const { return dir.path() + "/env/conf.ini"; }
    QString stored() const
    {
        return ReadString(ini(), QStringLiteral("VIEW"), QStringLiteral("LAYOUT"), {});
    }
};

} // namespace

TEST(MainWindowLayouts, VCyclesTheLayoutsAndTheChoiceIsKept)
{
    ProgramFolder folder;
    {
        TfrmMain w;
        w.show();
        EXPECT_EQ(w.pnlPictures->viewLayout(), ViewLayout::Front);
        EXPECT_FALSE(w.pnlRear->isVisible());
        const QStringList want{"rear", "pip", "side", "front", "rear", "pip"};
        QStringList stored;
        for (int i = 0; i < want.size(); ++i) {
            EXPECT_TRUE(w.FormKeyPress(Qt::Key_V));
            stored << folder.stored();
            EXPECT_TRUE(w.layouts->layoutAction(w.pnlPictures->viewLayout())->isChecked());
        }
        EXPECT_EQ(stored, want);
        EXPECT_EQ(w.pnlPictures->viewLayout(), ViewLayout::Pip);
        EXPECT_TRUE(w.pnlFront->isVisible());
        EXPECT_TRUE(w.pnlRear->isVisible());
        EXPECT_LT(w.pnlRear->width(), w.pnlFront->width() / 3); // the inset

        // The menu entry chooses directly.
        w.layouts->layoutAction(ViewLayout::Side)->trigger();
        EXPECT_EQ(folder.stored(), "side");
        w.layouts->rearMirrorAction()->trigger();
        EXPECT_EQ(ReadInteger(folder.ini(), "VIEW", "REARMIRROR", 0), 1);
    }
    // The next start shows the stored layout and mirror.
    TfrmMain again;
    again.show();
    EXPECT_EQ(again.pnlPictures->viewLayout(), ViewLayout::Side);
    EXPECT_TRUE(again.layouts->layoutAction(ViewLayout::Side)->isChecked());
    EXPECT_TRUE(again.layouts->rearMirror());
    EXPECT_TRUE(again.layouts->rearMirrorAction()->isChecked());
    EXPECT_TRUE(again.pnlFront->isVisible() && again.pnlRear->isVisible());
}

TEST(MainWindowLayouts, FullViewShowsTheLayoutAndTheRearFullViewTheRearPicture)
{
    ProgramFolder folder;
    WriteString(folder.ini(), "VIEW", "LAYOUT", "pip");
    TfrmMain w;
    w.show();
    w.resize(1200, 800);
    w.session->currentClipPath = "/card/Normal/a.avi";

    w.btnMaxFrontClick();
    ASSERT_TRUE(w.fullViewActive);
    EXPECT_TRUE(w.pnlPictures->isVisible());
    EXPECT_EQ(w.pnlPictures->viewLayout(), ViewLayout::Pip);
    EXPECT_TRUE(w.pnlFront->isVisible() && w.pnlRear->isVisible());
    EXPECT_FALSE(w.pnlControl->isVisible());
    w.LeaveFullView();

    w.btnMaxRearClick();
    ASSERT_TRUE(w.fullViewActive);
    EXPECT_TRUE(w.pnlRear->isVisible());
    EXPECT_FALSE(w.pnlFront->isVisible());
    EXPECT_EQ(w.pnlRear->geometry().size(), w.pnlPictures->size());
    // Leaving returns to the chosen layout, which the rear view did not change.
    EXPECT_TRUE(w.FormKeyPress(Qt::Key_Escape));
    EXPECT_FALSE(w.fullViewActive);
    EXPECT_EQ(w.pnlPictures->viewLayout(), ViewLayout::Pip);
    EXPECT_EQ(folder.stored(), "pip");
    EXPECT_TRUE(w.pnlFront->isVisible() && w.pnlRear->isVisible());
}
