// Where the front and rear pictures go for each layout, over a table of areas and picture
// shapes, and the layout names kept in the settings file.
#include "platform/IniFile.h"
#include "playback/PictureLayout.h"
#include "playback/ViewSettings.h"
#include "support/qt_printers.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace rovana;

// Qt may be built inside its own namespace, so this printer is declared there too; GoogleTest
// finds PrintTo by argument-dependent lookup and prints a failing QRect as "x,y wxh" instead of
// raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
QT_END_NAMESPACE

namespace {

// Areas range from wide and 5:4 to a 6:1 strip, a portrait column, odd sizes and a 2x2 square, so
// rounding and extreme aspects are all exercised.
const std::vector<QSize> kAreas{{1600, 900}, {1280, 1024}, {640, 360}, {3000, 500},
                                {300, 900},  {201, 113},   {2, 2}};
// Front and rear picture shapes: the recorder's 1080p/720p pair, equal pictures, a 4:3 rear,
// a portrait rear, and shapes not yet known.
const std::vector<std::pair<QSize, QSize>> kPictures{{{1920, 1080}, {1280, 720}},
                                                     {{1280, 720}, {1280, 720}},
                                                     {{1920, 1080}, {640, 480}},
                                                     {{1920, 1080}, {720, 1280}},
                                                     {{}, {}}};
const std::vector<ViewLayout> kLayouts{ViewLayout::Front, ViewLayout::Rear, ViewLayout::Pip,
                                       ViewLayout::Side};
const std::vector<InsetCorner> kCorners{InsetCorner::TopLeft, InsetCorner::TopRight,
                                        InsetCorner::BottomLeft, InsetCorner::BottomRight};

// The rectangle keeps the picture's aspect to within the rounding of one pixel.
void expectAspect(const QRect &r, QSize picture, const std::string &where)
{
    // Empty picture shapes have no aspect to keep, and below 4 pixels one pixel of rounding swamps
    // the ratio, so those cases are skipped.
    if (picture.isEmpty() || r.width() < 4 || r.height() < 4)
        return;
    const double want = double(picture.width()) / picture.height();
    // lo and hi are the ratios the rectangle could have if each side were one pixel off; e.g. a
    // 400x225 rect for a 1920x1080 picture gives lo 399/226 = 1.7655 and hi 401/224 = 1.7902, and
    // 1.7778 lies between.
    const double lo = double(r.width() - 1) / (r.height() + 1);
    // std::max keeps the divisor at least 1 for a rect only one pixel high.
    const double hi = double(r.width() + 1) / std::max(1, r.height() - 1);
    EXPECT_TRUE(want >= lo && want <= hi) << where << " rect " << r.width() << "x" << r.height();
}

// A fitted picture reaches both edges of its cell along one axis.
bool fillsOneAxis(const QRect &r, const QRect &cell)
{
    // QRect right() and bottom() are inclusive (x + width - 1), so matching both edges of one axis
    // means the rect spans the cell fully in that direction.
    return (r.left() == cell.left() && r.right() == cell.right()) ||
           (r.top() == cell.top() && r.bottom() == cell.bottom());
}

} // namespace

// Every combination is placed: 7 areas, 5 picture pairs, 4 layouts, 2 swap states and 4 corners,
// 1120 placements, all with the fifth request field set to true.
TEST(PictureLayout, EveryLayoutKeepsPicturesInsideTheAreaWithTheirShape)
{
    for (QSize area : kAreas) {
        const QRect whole(QPoint(0, 0), area);
        for (const auto &[front, rear] : kPictures) {
            for (ViewLayout layout : kLayouts) {
                for (bool swapped : {false, true}) {
                    for (InsetCorner corner : kCorners) {
                        LayoutRequest req{area, front, rear, layout, true, swapped, corner};
                        const PicturePlacement p = PlacePictures(req);
                        const std::string where =
                            QStringLiteral("area %1x%2 layout %3 swapped %4 corner %5")
                                .arg(area.width())
                                .arg(area.height())
                                .arg(ViewLayoutKey(layout))
                                .arg(swapped)
                                .arg(int(corner))
                                .toStdString();
                        // The second camera is whichever one is not main, so after a swap its
                        // aspect is checked against the picture that is now in the second rect.
                        const Camera second =
                            p.main == Camera::Front ? Camera::Rear : Camera::Front;
                        auto pictureOf = [&](Camera c) {
                            return c == Camera::Front ? front : rear;
                        };
                        // ASSERT stops here because the checks below measure against mainRect;
                        // even the 2x2 area and unknown picture shapes must yield a non-empty main
                        // rect.
                        ASSERT_FALSE(p.mainRect.isEmpty()) << where;
                        EXPECT_TRUE(whole.contains(p.mainRect)) << where;
                        expectAspect(p.mainRect, pictureOf(p.main), where);
                        switch (layout) {
                        case ViewLayout::Front:
                        case ViewLayout::Rear:
                            EXPECT_EQ(p.main,
                                      layout == ViewLayout::Front ? Camera::Front : Camera::Rear)
                                << where;
                            EXPECT_TRUE(p.secondRect.isEmpty()) << where;
                            EXPECT_TRUE(fillsOneAxis(p.mainRect, whole)) << where;
                            // Centred: the bars on both sides differ by one pixel at most.
                            EXPECT_LE(std::abs(p.mainRect.left() -
                                               (area.width() - 1 - p.mainRect.right())),
                                      1)
                                << where;
                            // Each bar is the gap between the rect and the area edge; a 640x480
                            // picture in 1600x900 spans 200..1399, leaving 200 on the left and
                            // 1600 - 1 - 1399 = 200 on the right.
                            EXPECT_LE(std::abs(p.mainRect.top() -
                                               (area.height() - 1 - p.mainRect.bottom())),
                                      1)
                                << where;
                            break;
                        case ViewLayout::Pip: {
                            EXPECT_EQ(p.main, swapped ? Camera::Rear : Camera::Front) << where;
                            EXPECT_TRUE(p.secondIsInset) << where;
                            ASSERT_FALSE(p.secondRect.isEmpty()) << where;
                            EXPECT_TRUE(whole.contains(p.secondRect)) << where;
                            EXPECT_TRUE(fillsOneAxis(p.mainRect, whole)) << where;
                            // The inset's containment, size and corner are only checked in areas
                            // over 100 pixels each way, where there is room to keep them.
                            if (area.width() > 100 && area.height() > 100) {
                                // Over the main picture, not over the bars beside it.
                                EXPECT_TRUE(p.mainRect.contains(p.secondRect)) << where;
                                // About a quarter of the area's width, unless the main picture
                                // is too small to hold it at half its width and height.
                                const double share = double(p.secondRect.width()) / area.width();
                                // With the inset below half the main picture in both directions it
                                // must be the share within 0.01 (400 of 1600 in the 1600x900
                                // case); otherwise it was shrunk and may only be smaller.
                                if (p.secondRect.height() < p.mainRect.height() / 2 &&
                                    p.secondRect.width() < p.mainRect.width() / 2)
                                    EXPECT_NEAR(share, kInsetWidthShare, 0.01) << where;
                                else
                                    EXPECT_LE(share, kInsetWidthShare + 0.01) << where;
                                expectAspect(p.secondRect, pictureOf(second), where);
                                // In the asked corner: nearer to its two edges than to the others.
                                const QPoint c = p.secondRect.center();
                                // The inset's centre must lie nearest the asked corner, which is
                                // how the placement proves it used the corner.
                                EXPECT_EQ(NearestCorner(area, c), corner) << where;
                            }
                            break;
                        }
                        case ViewLayout::Side: {
                            EXPECT_EQ(p.main, swapped ? Camera::Rear : Camera::Front) << where;
                            EXPECT_FALSE(p.secondIsInset);
                            EXPECT_FALSE(p.mainRect.intersects(p.secondRect)) << where;
                            EXPECT_TRUE(whole.contains(p.secondRect)) << where;
                            expectAspect(p.secondRect, pictureOf(second), where);
                            // Main on the left, second on the right, meeting at the middle.
                            EXPECT_EQ(p.mainRect.right() + 1, area.width() / 2) << where;
                            EXPECT_EQ(p.secondRect.left(), area.width() / 2) << where;
                            const QRect leftHalf(0, 0, area.width() / 2, area.height());
                            const QRect rightHalf(area.width() / 2, 0,
                                                  area.width() - area.width() / 2, area.height());
                            if (area.width() > 1) {
                                EXPECT_TRUE(fillsOneAxis(p.mainRect, leftHalf)) << where;
                                EXPECT_TRUE(fillsOneAxis(p.secondRect, rightHalf)) << where;
                            }
                            break;
                        }
                        }
                    }
                }
            }
        }
    }
}

// Exact rectangles for a 1600x900 area with 16:9 pictures: the inset is a quarter of the width
// (400x225) with an 8-pixel margin, and side-by-side halves are 800x450 centred down by (900 -
// 450) / 2 = 225.
TEST(PictureLayout, KnownAreasPlaceThePicturesExactly)
{
    struct Case
    {
        ViewLayout layout;
        bool swapped;
        InsetCorner corner;
        Camera main;
        QRect mainRect;
        QRect secondRect;
    };
    // A 1600x900 area with a 1080p front and a 720p rear (both 16:9).
    const std::vector<Case> cases{
        {ViewLayout::Front, false, InsetCorner::BottomRight, Camera::Front, {0, 0, 1600, 900}, {}},
        {ViewLayout::Rear, false, InsetCorner::BottomRight, Camera::Rear, {0, 0, 1600, 900}, {}},
        {ViewLayout::Pip,
         false,
         InsetCorner::BottomRight,
         Camera::Front,
         {0, 0, 1600, 900},
         {1600 - 8 - 400, 900 - 8 - 225, 400, 225}},
        {ViewLayout::Pip,
         true,
         InsetCorner::TopLeft,
         Camera::Rear,
         {0, 0, 1600, 900},
         {8, 8, 400, 225}},
        {ViewLayout::Side,
         false,
         InsetCorner::BottomRight,
         Camera::Front,
         {0, 225, 800, 450},
         {800, 225, 800, 450}},
        {ViewLayout::Side,
         true,
         InsetCorner::BottomRight,
         Camera::Rear,
         {0, 225, 800, 450},
         {800, 225, 800, 450}},
    };
    for (const Case &c : cases) {
        const PicturePlacement p =
            PlacePictures({QSize(1600, 900), QSize(1920, 1080), QSize(1280, 720), c.layout, true,
                           c.swapped, c.corner});
        EXPECT_EQ(p.main, c.main) << ViewLayoutKey(c.layout).toStdString();
        EXPECT_EQ(p.mainRect, c.mainRect) << ViewLayoutKey(c.layout).toStdString();
        EXPECT_EQ(p.secondRect, c.secondRect) << ViewLayoutKey(c.layout).toStdString();
    }
    // In a tall area the inset sits in the main picture's corner, not in the bar below it.
    const PicturePlacement tall =
        PlacePictures({QSize(1280, 1024), QSize(1920, 1080), QSize(1280, 720), ViewLayout::Pip});
    // A 16:9 picture in 1280x1024 is 1280x720 with 152 pixels above, since (1024 - 720) / 2 = 152;
    // the inset, 320x180, sits 8 pixels inside the main picture's lower right corner, where the
    // request without a corner puts it.
    EXPECT_EQ(tall.mainRect, QRect(0, 152, 1280, 720));
    EXPECT_EQ(tall.secondRect, QRect(1280 - 8 - 320, 152 + 720 - 8 - 180, 320, 180));
    // A 4:3 picture fitted into a wide area gets bars left and right.
    EXPECT_EQ(FitPicture(QSize(640, 480), QRect(0, 0, 1600, 900)), QRect(200, 0, 1200, 900));
    // In a very wide area the side-by-side pair meets in the middle, bars outside.
    const PicturePlacement wide =
        PlacePictures({QSize(3000, 500), QSize(1920, 1080), QSize(1280, 720), ViewLayout::Side});
    // At height 500 a 16:9 half is 888 wide (888.9 rounded down); main is pushed right to end at
    // 1500 and the second starts there, so the bars fall on the outer sides.
    EXPECT_EQ(wide.mainRect, QRect(1500 - 888, 0, 888, 500));
    EXPECT_EQ(wide.secondRect, QRect(1500, 0, 888, 500));
}

// With the fifth request field false, no layout or swap shows the rear: the front fills the area
// and rectOf(Camera::Rear) is empty.
TEST(PictureLayout, AClipWithoutRearShowsTheFrontAloneInEveryLayout)
{
    for (ViewLayout layout : kLayouts) {
        for (bool swapped : {false, true}) {
            const PicturePlacement p = PlacePictures(
                {QSize(1600, 900), QSize(1920, 1080), QSize(), layout, false, swapped});
            EXPECT_EQ(p.main, Camera::Front) << ViewLayoutKey(layout).toStdString();
            EXPECT_EQ(p.mainRect, QRect(0, 0, 1600, 900));
            EXPECT_TRUE(p.secondRect.isEmpty());
            EXPECT_TRUE(p.rectOf(Camera::Rear).isEmpty());
        }
    }
    // An empty area is the one case where even the main rect is empty.
    EXPECT_TRUE(PlacePictures({QSize(), QSize(1920, 1080), QSize(1280, 720), ViewLayout::Pip})
                    .mainRect.isEmpty());
}

TEST(PictureLayout, NamesCycleAndCorners)
{
    for (ViewLayout layout : kLayouts)
        EXPECT_EQ(ViewLayoutFromKey(ViewLayoutKey(layout)), layout);
    // Keys are read without regard to case, while padding, unknown words, digits and the empty
    // string give std::nullopt.
    EXPECT_EQ(ViewLayoutFromKey(QStringLiteral("PIP")), ViewLayout::Pip);
    for (const char *bad : {"", "both", "front ", "2"})
        EXPECT_EQ(ViewLayoutFromKey(QString::fromLatin1(bad)), std::nullopt) << bad;

    // Five steps from Front show the cycle Front, Rear, Pip, Side and back to Front.
    ViewLayout l = ViewLayout::Front;
    std::vector<ViewLayout> seen;
    for (int i = 0; i < 5; ++i) {
        l = NextViewLayout(l);
        seen.push_back(l);
    }
    EXPECT_EQ(seen, (std::vector<ViewLayout>{ViewLayout::Rear, ViewLayout::Pip, ViewLayout::Side,
                                             ViewLayout::Front, ViewLayout::Rear}));

    const QSize area(1000, 600);
    EXPECT_EQ(NearestCorner(area, {10, 10}), InsetCorner::TopLeft);
    EXPECT_EQ(NearestCorner(area, {990, 10}), InsetCorner::TopRight);
    EXPECT_EQ(NearestCorner(area, {10, 590}), InsetCorner::BottomLeft);
    EXPECT_EQ(NearestCorner(area, {990, 590}), InsetCorner::BottomRight);
    // A point outside the area still maps to a corner, by which sides of the middle it lies on.
    EXPECT_EQ(NearestCorner(area, {-50, 2000}), InsetCorner::BottomLeft);
}

TEST(ViewSettings, LayoutAndRearMirrorAreKeptInTheSettingsFile)
{
    // The temporary directory and the settings file in it are removed when the test ends.
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("conf.ini"));
    // No file: the defaults, and choices are not kept (no file is made for them).
    EXPECT_EQ(ReadViewSettings(ini).layout, ViewLayout::Front);
    EXPECT_FALSE(ReadViewSettings(ini).rearMirror);
    WriteViewLayout(ini, ViewLayout::Side);
    // Writing a choice when the file does not exist leaves it absent.
    EXPECT_FALSE(QFileInfo::exists(ini));

    // Once any value has made the file, the layout is kept under VIEW/LAYOUT as its lower-case
    // key, beside other sections.
    WriteString(ini, QStringLiteral("CONF"), QStringLiteral("SPEED"), QStringLiteral("0"));
    WriteViewLayout(ini, ViewLayout::Side);
    WriteRearMirror(ini, true);
    EXPECT_EQ(ReadString(ini, QStringLiteral("VIEW"), QStringLiteral("LAYOUT"), {}),
              QStringLiteral("side"));
    EXPECT_EQ(ReadViewSettings(ini).layout, ViewLayout::Side);
    EXPECT_TRUE(ReadViewSettings(ini).rearMirror);

    // A value edited by hand to something unknown reads as the front view.
    WriteString(ini, QStringLiteral("VIEW"), QStringLiteral("LAYOUT"), QStringLiteral("quad"));
    // A value ViewLayoutFromKey rejects falls back to the Front default rather than failing.
    EXPECT_EQ(ReadViewSettings(ini).layout, ViewLayout::Front);
    WriteRearMirror(ini, false);
    EXPECT_FALSE(ReadViewSettings(ini).rearMirror);
}
