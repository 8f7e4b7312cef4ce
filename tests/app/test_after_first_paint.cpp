// Work held back until a window has painted: a clip named at start opens behind the first
// picture of the window, not before it.
#include "app/AfterFirstPaint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

class PaintCounting : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::darkGray);
        ++paints;
    }
};

void ProcessEventsFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(AfterFirstPaint, RunsOnceAfterTheWindowHasPainted)
{
    PaintCounting w;
    int paintsSeen = -1, runs = 0;
    RunAfterFirstPaint(&w, [&] {
        paintsSeen = w.paints;
        ++runs;
    });
    ProcessEventsFor(100);
    EXPECT_EQ(runs, 0) << "ran before the window was shown";
    w.show();
    ProcessEventsFor(300);
    EXPECT_EQ(runs, 1);
    EXPECT_GE(paintsSeen, 1);

    // A window that has painted already runs the work at the next turn of the event loop.
    w.update();
    ProcessEventsFor(100);
    bool later = false;
    RunAfterFirstPaint(&w, [&] { later = true; });
    EXPECT_FALSE(later);
    ProcessEventsFor(50);
    EXPECT_TRUE(later);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, AWindowThatNeverPaintsRunsItAfterTheLatestTime)
{
    PaintCounting w; // never shown
    bool ran = false;
    RunAfterFirstPaint(
        &w, [&] { ran = true; }, 100);
    ProcessEventsFor(50);
    EXPECT_FALSE(ran);
    ProcessEventsFor(200);
    EXPECT_TRUE(ran);
}

} // namespace
