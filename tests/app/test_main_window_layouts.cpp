// The picture layouts in the main window: chosen from the menu or cycled with V, kept in the
// settings file and read at start, and the full views.
#include "app/TfrmMain.h"
#include "platform/IniFile.h"
#include "playback/FrameSink.h"
#include "playback/LayoutSession.h"
#include "playback/MediaPlayer.h"
#include "playback/PictureControls.h"
#include "playback/PicturePanels.h"
#include "playback/PlayerSession.h"
#include "playback/VideoPanel.h"
#include "support/qt_printers.h"
#include "support/sample_card.h"
#include "support/wait_until.h"
#include "widgets/GradientPanel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>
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

namespace {

// A small two-camera card: 320x180 front, 160x90 rear, and an MP4 clip without a rear.
const QString &smallCard()
{
    static QTemporaryDir dir;
    static const QString root = dir.path() + "/card";
    static const bool made = rovana::testing::makeSampleCard(
        root, {"--front", "320x180", "--rear", "160x90", "--hd", "320x180", "--seconds", "3",
               "--clips", "1", "--fps", "10"});
    static const QString none;
    return made ? root : none;
}

QString firstClip(const QString &root, const QString &suffix)
{
    QDirIterator it(root, {"*." + suffix}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// Opens a clip in the window and waits until its first front picture is shown, then pauses.
bool openPaused(TfrmMain &w, const QString &clip)
{
    w.OpenClipFile(clip);
    if (!rovana::testing::waitUntil(
            [&] {
                return w.playFront->StreamCount() > 0 && w.pnlFront->Sink()->PresentCount() > 0;
            },
            15000))
        return false;
    w.playFront->Pause();
    return rovana::testing::waitUntil([&] { return w.playFront->IsPaused(); }, 5000);
}

// Saves the shown picture (Ctrl+S) and returns it once written: the newest PNG in the image
// folder, which is emptied again.
QImage savedPicture(TfrmMain &w, const QString &programDir)
{
    w.SaveSnapshot();
    const QDir images(programDir + "/images");
    // The tool reads the pictures off the window's thread: the PNG comes a moment later.
    rovana::testing::waitUntil([&] { return !images.entryList({"*.png"}, QDir::Files).isEmpty(); },
                               20000);
    QDirIterator it(programDir + "/images", {"*.png"}, QDir::Files);
    QString newest;
    while (it.hasNext()) {
        const QString f = it.next();
        if (newest.isEmpty() || QFileInfo(f).lastModified() >= QFileInfo(newest).lastModified())
            newest = f;
    }
    QImage img(newest);
    QFile::remove(newest);
    return img;
}

} // namespace

TEST(MainWindowLayouts, SavedPictureHasTheClipsResolutionInEveryLayout)
{
    const QString card = smallCard();
    ASSERT_FALSE(card.isEmpty());
    const QString avi = firstClip(card + "/Normal", "avi");
    ASSERT_FALSE(avi.isEmpty());
    ProgramFolder folder;
    TfrmMain w;
    w.show();
    w.resize(1000, 700); // the panel is far larger than the clip's pictures
    ASSERT_TRUE(openPaused(w, avi));
    ASSERT_TRUE(w.playFront->HasRearPicture());

    struct Case
    {
        ViewLayout layout;
        bool swapped;
        QSize size;
    };
    for (const Case &c :
         {Case{ViewLayout::Front, false, {320, 180}}, Case{ViewLayout::Rear, false, {160, 90}},
          Case{ViewLayout::Pip, false, {320, 180}}, Case{ViewLayout::Pip, true, {160, 90}},
          Case{ViewLayout::Side, false, {640, 180}}, Case{ViewLayout::Side, true, {320, 90}}}) {
        w.layouts->SetLayout(c.layout);
        w.pnlPictures->setSwapped(c.swapped);
        const QImage shot = savedPicture(w, folder.dir.path());
        EXPECT_EQ(shot.size(), c.size) << ViewLayoutKey(c.layout).toStdString() << c.swapped;
    }

    // The active filters are in the saved picture: mirrored, it is the plain one turned over.
    w.pnlPictures->setSwapped(false);
    w.layouts->SetLayout(ViewLayout::Front);
    const QImage plain = savedPicture(w, folder.dir.path());
    w.picture->btnFlipFrontHorrizonClick();
    const QImage mirrored = savedPicture(w, folder.dir.path());
    ASSERT_EQ(plain.size(), mirrored.size());
    const QImage turned = plain.mirrored(true, false);
    int differing = 0;
    for (int y = 10; y < plain.height(); y += 20) {
        for (int x = 10; x < plain.width(); x += 20) {
            const QColor a = turned.pixelColor(x, y), b = mirrored.pixelColor(x, y);
            differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) > 40;
        }
    }
    EXPECT_LE(differing, 3);
    EXPECT_NE(plain, mirrored);
}

TEST(MainWindowLayouts, ControlsFollowTheMainPictureAndTheRearKeepsItsMirror)
{
    const QString card = smallCard();
    ASSERT_FALSE(card.isEmpty());
    ProgramFolder folder;
    TfrmMain w;
    w.show();
    w.resize(1000, 700);
    ASSERT_TRUE(openPaused(w, firstClip(card + "/Normal", "avi")));
    w.layouts->SetLayout(ViewLayout::Pip);
    w.layouts->SetRearMirror(true);
    w.picture->btnFlipFrontHorrizonClick();
    EXPECT_EQ(w.playFront->videoFilterText(Camera::Front), "hflip");
    EXPECT_EQ(w.playFront->videoFilterText(Camera::Rear), "hflip");

    // Swapped by a double click on the inset: the controls now act on the rear picture, after
    // its own mirror; the front is shown plain.
    const QPoint inset = w.pnlRear->rect().center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, inset, w.pnlRear->mapToGlobal(inset),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.pnlRear, &dbl);
    EXPECT_EQ(w.pnlPictures->mainPanel(), w.pnlRear);
    EXPECT_EQ(w.picture->mainCamera(), Camera::Rear);
    EXPECT_EQ(w.playFront->videoFilterText(Camera::Front), "");
    EXPECT_EQ(w.playFront->videoFilterText(Camera::Rear), "hflip,hflip");
    w.picture->btnFlipVerticalFrontClick();
    EXPECT_TRUE(w.playFront->flipVertical(Camera::Rear));
    EXPECT_FALSE(w.playFront->flipVertical(Camera::Front));

    // Back to the front: the flip goes along; the rear keeps only its own mirror.
    w.layouts->SetLayout(ViewLayout::Front);
    EXPECT_EQ(w.picture->mainCamera(), Camera::Front);
    EXPECT_EQ(w.playFront->videoFilterText(Camera::Front), "hflip");
    EXPECT_EQ(w.playFront->videoFilterText(Camera::Rear), "hflip");
    EXPECT_TRUE(w.playFront->flipVertical(Camera::Front));
    EXPECT_FALSE(w.playFront->flipVertical(Camera::Rear));
    // The front-only layout does not decode the rear.
    EXPECT_EQ(w.playFront->Sink(Camera::Rear), nullptr);
    w.layouts->SetLayout(ViewLayout::Side);
    EXPECT_EQ(w.playFront->Sink(Camera::Rear), w.pnlRear->Sink());
}

// btnSwitch and a double click on the inset are one and the same swap: the pictures, the
// button groups of the top bar and the window's record of it all change together.
TEST(MainWindowLayouts, SwitchButtonAndInsetDoubleClickAreOneSwap)
{
    ProgramFolder folder;
    TfrmMain w;
    w.show();
    w.resize(1000, 700);
    w.layouts->SetLayout(ViewLayout::Pip);
    auto *bar = w.pnlTop->layout();
    auto rearFirst = [&] { return bar->indexOf(w.pnlButtonRear) < bar->indexOf(w.pnlButtonFront); };
    const bool rearFirstAtStart = rearFirst();
    auto expectSwapped = [&](bool swapped, const char *by) {
        EXPECT_EQ(w.pnlPictures->swapped(), swapped) << by;
        EXPECT_EQ(w.frontRearSwapped, swapped) << by;
        EXPECT_EQ(w.pnlPictures->mainPanel(), swapped ? w.pnlRear : w.pnlFront) << by;
        EXPECT_EQ(rearFirst() != rearFirstAtStart, swapped) << by; // the groups traded places
    };
    expectSwapped(false, "at start");
    w.btnSwitch->click();
    expectSwapped(true, "btnSwitch");
    QApplication::processEvents();
    const QPoint inset = w.pnlFront->rect().center(); // the front is now the inset
    QMouseEvent dbl(QEvent::MouseButtonDblClick, inset, w.pnlFront->mapToGlobal(inset),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.pnlFront, &dbl);
    expectSwapped(false, "double click on the inset");
}

TEST(MainWindowLayouts, AnMp4ClipShowsTheFrontAloneWhateverTheLayout)
{
    const QString card = smallCard();
    ASSERT_FALSE(card.isEmpty());
    const QString mp4 = firstClip(card, "mp4");
    ASSERT_FALSE(mp4.isEmpty());
    ProgramFolder folder;
    WriteString(folder.ini(), "VIEW", "LAYOUT", "rear");
    TfrmMain w;
    w.show();
    w.resize(1000, 700);
    ASSERT_TRUE(openPaused(w, mp4));
    EXPECT_FALSE(w.playFront->HasRearPicture());
    for (ViewLayout layout : {ViewLayout::Rear, ViewLayout::Pip, ViewLayout::Side}) {
        w.layouts->SetLayout(layout);
        EXPECT_TRUE(w.pnlFront->isVisible()) << ViewLayoutKey(layout).toStdString();
        EXPECT_FALSE(w.pnlRear->isVisible()) << ViewLayoutKey(layout).toStdString();
        EXPECT_EQ(w.pnlFront->geometry(), FitPicture(QSize(320, 180), w.pnlPictures->rect()));
        EXPECT_EQ(savedPicture(w, folder.dir.path()).size(), QSize(320, 180));
    }
}
