// The picture area widget: panels placed by the layout, the inset dragged between corners and
// swapped by a double click, a clip without a rear picture.
#include "playback/PicturePanels.h"
#include "playback/VideoPanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

struct Rig
{
    PicturePanels panels{nullptr, VideoOutput::Cpu};

    Rig()
    {
        panels.resize(1600, 900);
        panels.setPictureSizes(QSize(1920, 1080), QSize(1280, 720));
        panels.show();
    }

    VideoPanel *front() const { return panels.panel(Camera::Front); }
    VideoPanel *rear() const { return panels.panel(Camera::Rear); }

    // A mouse event at a point of the area, delivered to the panel under it as a user's would.
    void mouse(QEvent::Type type, QWidget *target, QPoint areaPoint,
               Qt::MouseButtons buttons = Qt::LeftButton)
    {
        const QPointF local = target->mapFrom(&panels, areaPoint);
        const QPointF global = panels.mapToGlobal(areaPoint);
        QMouseEvent e(type, local, global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }

    void drag(QWidget *target, QPoint from, QPoint to)
    {
        mouse(QEvent::MouseButtonPress, target, from);
        const QPoint step = (to - from) / 4;
        for (int i = 1; i <= 4; ++i)
            mouse(QEvent::MouseMove, target, i == 4 ? to : from + step * i);
        mouse(QEvent::MouseButtonRelease, target, to, Qt::NoButton);
    }
};

} // namespace

TEST(PicturePanels, PanelsTakeTheLayoutsPlaces)
{
    Rig rig;
    QSignalSpy changed(&rig.panels, &PicturePanels::placementChanged);
    for (ViewLayout layout :
         {ViewLayout::Rear, ViewLayout::Pip, ViewLayout::Side, ViewLayout::Front}) {
        rig.panels.setViewLayout(layout);
        const PicturePlacement want = PlacePictures(
            {QSize(1600, 900), QSize(1920, 1080), QSize(1280, 720), layout, true, false});
        for (Camera c : {Camera::Front, Camera::Rear}) {
            VideoPanel *p = rig.panels.panel(c);
            EXPECT_EQ(p->isVisible(), !want.rectOf(c).isEmpty())
                << ViewLayoutKey(layout).toStdString();
            if (p->isVisible())
                EXPECT_EQ(p->geometry(), want.rectOf(c)) << ViewLayoutKey(layout).toStdString();
            EXPECT_EQ(rig.panels.shows(c), p->isVisible());
        }
        EXPECT_EQ(rig.panels.mainPanel(), rig.panels.panel(want.main));
    }
    EXPECT_EQ(changed.count(), 4);

    // A resize places them again.
    rig.panels.setViewLayout(ViewLayout::Side);
    rig.panels.resize(800, 600);
    EXPECT_EQ(rig.front()->geometry().right() + 1, 400);
    EXPECT_EQ(rig.rear()->geometry().left(), 400);
}

TEST(PicturePanels, DoubleClickOnTheInsetSwapsThePictures)
{
    Rig rig;
    rig.panels.setViewLayout(ViewLayout::Pip);
    QSignalSpy swaps(&rig.panels, &PicturePanels::picturesSwapped);
    QSignalSpy mainClicks(&rig.panels, &PicturePanels::mainDoubleClicked);
    const QRect inset = rig.rear()->geometry();
    ASSERT_LT(inset.width(), 500);

    rig.mouse(QEvent::MouseButtonDblClick, rig.rear(), inset.center());
    EXPECT_TRUE(rig.panels.swapped());
    EXPECT_EQ(swaps.count(), 1);
    EXPECT_EQ(rig.panels.mainPanel(), rig.rear());
    EXPECT_EQ(rig.rear()->geometry(), QRect(0, 0, 1600, 900));
    EXPECT_EQ(rig.front()->geometry(), inset); // the front now sits in the inset's place
    EXPECT_EQ(mainClicks.count(), 0);

    // A double click on the main picture is not a swap.
    rig.mouse(QEvent::MouseButtonDblClick, rig.rear(), QPoint(100, 100));
    EXPECT_EQ(swaps.count(), 1);
    EXPECT_EQ(mainClicks.count(), 1);

    // Side by side keeps the swap: the rear is on the left.
    rig.panels.setViewLayout(ViewLayout::Side);
    EXPECT_LT(rig.rear()->geometry().left(), rig.front()->geometry().left());
}

TEST(PicturePanels, TheInsetIsDraggedToTheNearestCorner)
{
    Rig rig;
    rig.panels.setViewLayout(ViewLayout::Pip);
    ASSERT_EQ(rig.panels.insetCorner(), InsetCorner::BottomRight);
    QPoint grab = rig.rear()->geometry().center();

    struct Case
    {
        QPoint to;
        InsetCorner corner;
    };
    for (const Case &c :
         {Case{{150, 100}, InsetCorner::TopLeft}, Case{{1500, 120}, InsetCorner::TopRight},
          Case{{200, 850}, InsetCorner::BottomLeft}, Case{{1400, 800}, InsetCorner::BottomRight}}) {
        rig.drag(rig.rear(), grab, c.to);
        EXPECT_EQ(rig.panels.insetCorner(), c.corner);
        const QRect want = PlacePictures({QSize(1600, 900), QSize(1920, 1080), QSize(1280, 720),
                                          ViewLayout::Pip, true, false, c.corner})
                               .secondRect;
        EXPECT_EQ(rig.rear()->geometry(), want);
        grab = want.center();
    }

    // A drag that ends in its own quarter snaps back into the corner.
    rig.drag(rig.rear(), grab, grab - QPoint(200, 150));
    EXPECT_EQ(rig.panels.insetCorner(), InsetCorner::BottomRight);
    EXPECT_EQ(rig.rear()->geometry().center(), grab);

    // Pressing on the main picture drags nothing.
    rig.drag(rig.front(), QPoint(800, 450), QPoint(10, 10));
    EXPECT_EQ(rig.panels.insetCorner(), InsetCorner::BottomRight);
}

TEST(PicturePanels, AClipWithoutRearShowsTheFrontAloneAndTheLayoutComesBack)
{
    Rig rig;
    rig.panels.setViewLayout(ViewLayout::Rear);
    rig.panels.setRearAvailable(false);
    EXPECT_TRUE(rig.front()->isVisible());
    EXPECT_FALSE(rig.rear()->isVisible());
    EXPECT_EQ(rig.front()->geometry(), QRect(0, 0, 1600, 900));
    EXPECT_EQ(rig.panels.mainPanel(), rig.front());
    EXPECT_EQ(rig.panels.viewLayout(), ViewLayout::Rear); // the choice is kept

    rig.panels.setRearAvailable(true);
    EXPECT_FALSE(rig.front()->isVisible());
    EXPECT_TRUE(rig.rear()->isVisible());
}
