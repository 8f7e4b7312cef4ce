// The saved picture at the clip's own resolution: the layout drawn from the cameras'
// pictures, and the filter graph each camera's picture is read through.
#include "playback/LayoutSnapshot.h"
#include "support/dominant_colour.h"

#include <gtest/gtest.h>

using namespace rovana;
using rovana::testing::DominantColour;

namespace {

QImage solid(QSize size, Qt::GlobalColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

} // namespace

TEST(LayoutSnapshot, ThePicturesAreDrawnAsTheLayoutShowsThem)
{
    const QImage front = solid({320, 180}, Qt::red);
    const QImage rear = solid({160, 90}, Qt::blue);
    struct Case
    {
        ViewLayout layout;
        bool swapped;
        bool rear;
        QSize size;
        // Expected colour at points of the result.
        std::vector<std::pair<QPoint, char>> colours;
    };
    const std::vector<Case> cases{
        {ViewLayout::Front, false, true, {320, 180}, {{{10, 10}, 'r'}, {{310, 170}, 'r'}}},
        {ViewLayout::Rear, false, true, {160, 90}, {{{10, 10}, 'b'}, {{150, 80}, 'b'}}},
        // Inset of a quarter of the width in the bottom right corner.
        {ViewLayout::Pip,
         false,
         true,
         {320, 180},
         {{{10, 10}, 'r'}, {{300, 165}, 'b'}, {{220, 165}, 'r'}}},
        // Swapped: the rear picture at its own size with the front as its inset.
        {ViewLayout::Pip, true, true, {160, 90}, {{{10, 10}, 'b'}, {{140, 75}, 'r'}}},
        // Side by side: the rear scaled to the front's height on its right.
        {ViewLayout::Side,
         false,
         true,
         {640, 180},
         {{{10, 90}, 'r'}, {{330, 90}, 'b'}, {{630, 170}, 'b'}}},
        {ViewLayout::Side, true, true, {320, 90}, {{{10, 45}, 'b'}, {{170, 45}, 'r'}}},
        // Without a rear picture every layout saves the front alone.
        {ViewLayout::Rear, false, false, {320, 180}, {{{10, 10}, 'r'}}},
        {ViewLayout::Pip, false, false, {320, 180}, {{{300, 165}, 'r'}}},
        {ViewLayout::Side, true, false, {320, 180}, {{{10, 10}, 'r'}}},
    };
    for (const Case &c : cases) {
        LayoutRequest req;
        req.layout = c.layout;
        req.swapped = c.swapped;
        req.rearAvailable = c.rear;
        const QImage out = ComposeLayoutPicture(req, front, c.rear ? rear : QImage());
        const std::string where = ViewLayoutKey(c.layout).toStdString() +
                                  (c.swapped ? " swapped" : "") + (c.rear ? "" : " no rear");
        EXPECT_EQ(out.size(), c.size) << where;
        for (const auto &[at, colour] : c.colours)
            EXPECT_EQ(DominantColour(out, at), colour)
                << where << " at " << at.x() << "," << at.y();
    }
    // The inset follows the corner chosen on screen.
    LayoutRequest topLeft;
    topLeft.layout = ViewLayout::Pip;
    topLeft.corner = InsetCorner::TopLeft;
    const QImage tl = ComposeLayoutPicture(topLeft, front, rear);
    EXPECT_EQ(DominantColour(tl, {15, 15}), 'b');
    EXPECT_EQ(DominantColour(tl, {300, 165}), 'r');
}

TEST(LayoutSnapshot, FiltersOfTheChainAreJoinedAsThePlayerRunsThem)
{
    EXPECT_EQ(StillFilters(QString(), false), QString());
    EXPECT_EQ(StillFilters(QStringLiteral("hflip"), true), QStringLiteral("hflip,vflip"));
    EXPECT_EQ(StillFilters(QStringLiteral(" "), true), QStringLiteral("vflip"));
}
