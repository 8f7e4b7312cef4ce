#include "widgets/CompassView.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

// The centre of the rose's red (north) parts relative to the view's centre.
QPointF RedCentre(CompassView &view)
{
    const QImage img = view.grab().toImage();
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                sx += x, sy += y, ++n;
        }
    EXPECT_GT(n, 20);
    return {sx / n - img.width() / 2.0, sy / n - img.height() / 2.0};
}

} // namespace

TEST(CompassView, RoseTurnsClockwiseByTheAngle)
{
    CompassView view;
    view.resize(82, 82);
    // North at the top unturned; the angle turns the rose clockwise on screen, so 270 (travel
    // east) brings north to the left and east under the index at the top.
    const struct
    {
        int angle;
        double dx, dy; // expected direction of north
    } cases[] = {{0, 0, -1}, {90, 1, 0}, {180, 0, 1}, {270, -1, 0}, {360, 0, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        view.setAngle(c.angle);
        const QPointF red = RedCentre(view);
        const double length = std::hypot(red.x(), red.y());
        ASSERT_GT(length, 5);
        EXPECT_NEAR(red.x() / length, c.dx, 0.1);
        EXPECT_NEAR(red.y() / length, c.dy, 0.1);
    }
    // The canvas is white and the rest of the widget black.
    view.resize(100, 82);
    const QImage img = view.grab().toImage();
    EXPECT_EQ(img.pixelColor(2, 40), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(10, 1), QColor(Qt::white));
}

TEST(CompassView, PanelLayoutAndScreenshot)
{
    CompassPanel panel;
    EXPECT_EQ(panel.size(), QSize(95, 96));
    EXPECT_EQ(panel.ooDIBView1->size(), QSize(82, 82));
    EXPECT_EQ(panel.AdvShape1->y(), 0);
    panel.ooDIBView1->setAngle(315); // travelling north-east
    panel.show();
    const QImage img = panel.grab().toImage();
    EXPECT_EQ(img.pixelColor(47, 1), QColor(0xFF, 0, 0)); // the index
    EXPECT_EQ(img.pixelColor(1, 50), QColor(Qt::black));
    const QString dir = qEnvironmentVariable("ROVANA_SHOT_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        panel.grab().scaled(285, 288).save(dir + "/compass-315.png");
}
