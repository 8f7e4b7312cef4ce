#include "display/SensorGraph.h"
#include "display/SensorGraphDrawing.h"

#include <QDir>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

QColor At(const QImage &img, int x, int y)
{
    return img.pixelColor(x, y);
}

std::vector<GSensorSample> Samples(std::size_t n, int x, int y, int z)
{
    return std::vector<GSensorSample>(n, GSensorSample{SensorValue(x), SensorValue(y), SensorValue(z)});
}

// Screenshots for a person to look at, when asked for.
void Save(QWidget &w, const char *name)
{
    const QString dir = qEnvironmentVariable("ROVANA_SHOT_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        w.grab().save(dir + "/" + name);
}

} // namespace

TEST(SensorGraph, EmptyGraphHasBackgroundLinesFrameAndGrid)
{
    QImage img(798, 137, QImage::Format_RGB32);
    DrawSensorBackground(img);
    const QColor bg = kSensorBackground, grid = kSensorGridColour, white = kSensorFrameColour;

    EXPECT_EQ(At(img, 100, 20), bg);
    EXPECT_EQ(At(img, 100, 68), grid); // middle line, solid
    EXPECT_EQ(At(img, 101, 68), grid);
    EXPECT_EQ(At(img, 50, 50), bg);
    EXPECT_EQ(At(img, 33, 50), grid);  // grid column 1
    EXPECT_EQ(At(img, 792, 50), grid); // grid column 24
    EXPECT_EQ(At(img, 34, 50), bg);

    // The 4-pixel frame on the edges shows its inner half.
    for (auto [x, y] : {std::pair{0, 50},
                        {1, 50},
                        {797, 50},
                        {796, 50},
                        {400, 0},
                        {400, 1},
                        {400, 136},
                        {400, 135}})
        EXPECT_EQ(At(img, x, y), white) << x << "," << y;
    EXPECT_EQ(At(img, 2, 50), bg);
    EXPECT_EQ(At(img, 400, 2), bg);

    // The upper and lower reference lines are dotted.
    for (int row : {34, 102}) {
        int lit = 0;
        for (int x = 2; x < 796; ++x)
            lit += At(img, x, row) == grid;
        EXPECT_GT(lit, 150) << row;
        EXPECT_LT(lit, 600) << row;
    }
}

TEST(SensorGraph, TracesInTheirColoursAndCarriedToTheRightEdge)
{
    QImage img(798, 137, QImage::Format_RGB32);
    DrawSensorBackground(img);
    // x +64 -> row 35, y -64 -> row 104, z 10 -> row 64.
    DrawSensorTraces(img, Samples(7, 64, -64, 10));
    EXPECT_EQ(At(img, 342, 35), kSensorTraceX);
    EXPECT_EQ(At(img, 342, 104), kSensorTraceY);
    EXPECT_EQ(At(img, 342, 64), kSensorTraceZ);
    EXPECT_EQ(At(img, 342, 50), kSensorBackground);
    // The last sample (x = 684) runs on to the frame.
    EXPECT_EQ(At(img, 780, 64), kSensorTraceZ);
    // The frame is drawn over the x and y traces, the z trace over the frame's first pass.
    EXPECT_EQ(At(img, 797, 35), kSensorFrameColour);

    // A new background removes the traces.
    DrawSensorBackground(img);
    EXPECT_EQ(At(img, 342, 64), kSensorBackground);

    // No samples: nothing drawn.
    const QImage before = img;
    DrawSensorTraces(img, {});
    EXPECT_EQ(img, before);
}

namespace {

// The traces as the plain polyline through every sample, each at its own column and row.
QImage EverySampleDrawn(const std::vector<GSensorSample> &samples)
{
    QImage img(798, 137, QImage::Format_RGB32);
    DrawSensorBackground(img);
    const std::size_t n = samples.size();
    auto trace = [&](SensorValue GSensorSample::*axis, const QColor &colour) {
        QPolygon line;
        for (std::size_t i = 0; i < n; ++i)
            line << QPoint(SensorTraceX(i, n, 798), SensorTraceY(samples[i].*axis, 137));
        if (line.last().x() < 798)
            line << QPoint(798, line.last().y());
        QPainter p(&img);
        p.setPen(QPen(colour, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawPolyline(line);
    };
    trace(&GSensorSample::x, kSensorTraceX);
    trace(&GSensorSample::y, kSensorTraceY);
    DrawSensorFrame(img);
    trace(&GSensorSample::z, kSensorTraceZ);
    DrawSensorFrame(img);
    return img;
}

} // namespace

TEST(SensorGraph, ManySamplesDrawTheSamePixelsAsEverySampleWould)
{
    // Counts below, at and far above the 798 columns, some that do not divide evenly; for
    // each, gentle and wild noise over slow swings, flat stretches and full-scale jumps.
    std::uint32_t seed = 12345;
    auto noise = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 16) % range;
    };
    for (std::size_t n : {7u, 798u, 1000u, 1597u, 2000u, 36000u, 100003u}) {
        for (int wild : {3, 9, 61}) {
            SCOPED_TRACE(testing::Message() << n << " samples, noise " << wild);
            std::vector<GSensorSample> samples;
            for (std::size_t i = 0; i < n; ++i) {
                const int slow = static_cast<int>(60 * std::sin(double(i) / 500));
                const bool flat = (i / 3000) % 3 == 2;
                samples.push_back({flat ? 5 : slow + noise(wild) - wild / 2,
                                   (i % 997 == 0) ? 128 : noise(wild) - 60,
                                   (i % 1499 == 0) ? -127 : slow / 2 + noise(2 * wild) - wild});
            }
            QImage img(798, 137, QImage::Format_RGB32);
            DrawSensorBackground(img);
            DrawSensorTraces(img, samples);
            EXPECT_EQ(img, EverySampleDrawn(samples));
            // A handful of points per column, however many samples.
            EXPECT_LE(SensorTracePolyline(samples, &GSensorSample::z, 798, 137).size(),
                      6 * 798 + 1);
        }
    }
}

TEST(SensorGraph, ASingleSampleSpikeAmongAnHourOfSamplesStaysVisible)
{
    // 36,000 samples share 798 columns, about 45 to a column; a one-sample jolt in the middle
    // of a column, up on one trace and down on another, still reaches its row.
    std::vector<GSensorSample> samples = Samples(36000, 0, 0, 0);
    const std::size_t up = 18'020, down = 27'030;
    samples[up].x = 128;
    samples[down].z = -127;
    ASSERT_EQ(SensorTraceX(up - 1, 36000, 798), SensorTraceX(up, 36000, 798));
    ASSERT_EQ(SensorTraceX(up + 1, 36000, 798), SensorTraceX(up, 36000, 798));
    ASSERT_EQ(SensorTraceX(down - 1, 36000, 798), SensorTraceX(down, 36000, 798));
    ASSERT_EQ(SensorTraceX(down + 1, 36000, 798), SensorTraceX(down, 36000, 798));
    QImage img(798, 137, QImage::Format_RGB32);
    DrawSensorBackground(img);
    DrawSensorTraces(img, samples);
    const int upColumn = SensorTraceX(up, 36000, 798);
    const int downColumn = SensorTraceX(down, 36000, 798);
    for (int row = 2; row < SensorTraceY(0, 137); ++row) // below the frame
        EXPECT_EQ(At(img, upColumn, row), kSensorTraceX) << row;
    EXPECT_EQ(At(img, upColumn + 1, 20), kSensorBackground);
    for (int row = SensorTraceY(0, 137) + 1; row < 135; ++row)
        EXPECT_EQ(At(img, downColumn, row), kSensorTraceZ) << row;
    EXPECT_EQ(At(img, downColumn + 1, 120), kSensorBackground);
}

TEST(SensorGraph, CursorStandsOverTheSamplesOfItsMoment)
{
    // Whatever the number of samples, a spike at 90 % of the clip lies in the cursor's column
    // when the seek bar is at 90 %.
    for (std::size_t n : {7u, 600u, 1000u, 2000u}) {
        SCOPED_TRACE(n);
        SensorGraph graph;
        graph.DrawSensorBackground();
        std::vector<GSensorSample> samples = Samples(n, -100, -100, -100);
        const std::size_t spike = n * 9 / 10;
        samples[spike].x = 120;
        graph.DrawSensorTraces(samples);
        graph.MoveSensorCursor(static_cast<int>(spike), static_cast<int>(n));
        const int column = graph.shpLine->x() - graph.imgSensor->x();
        EXPECT_EQ(graph.imgSensor->image.pixelColor(column, SensorTraceY(120, 137)), kSensorTraceX);
    }
}

TEST(SensorGraph, CursorFollowsTheSeekBar)
{
    SensorGraph graph;
    EXPECT_EQ(graph.shpLine->width(), 1);
    EXPECT_EQ(graph.shpLine->height(), 137);
    const struct
    {
        int position, maximum, left;
    } cases[] = {{0, 500, 30}, {500, 500, 30 + 798}, {250, 500, 30 + 399}, {10, 0, 30}};
    for (const auto &c : cases) {
        graph.MoveSensorCursor(c.position, c.maximum);
        EXPECT_EQ(graph.shpLine->x(), c.left) << c.position << "/" << c.maximum;
    }
    EXPECT_EQ(graph.shpLine->y(), graph.imgSensor->y());
}

TEST(SensorGraph, Screenshot)
{
    QWidget area;
    area.resize(960, 180);
    // A style sheet on the parent must not recolour the graph or its cursor.
    area.setStyleSheet("background: #3a3a3a");
    SensorLegend legend(&area);
    legend.move(38, 94 - 80);
    SensorGraph graph(&area);
    graph.move(110, 5);
    graph.DrawSensorBackground();
    std::vector<GSensorSample> samples;
    for (int i = 0; i < 600; ++i)
        samples.push_back({static_cast<int>(40 * std::sin(i / 20.0)),
                           static_cast<int>(-60 + 20 * std::cos(i / 7.0)), (i % 97) - 48});
    graph.DrawSensorTraces(samples);
    graph.MoveSensorCursor(300, 798);
    area.show();
    Save(area, "sensor-graph.png");
    const QImage shot = graph.grab().toImage();
    EXPECT_EQ(shot.pixelColor(graph.shpLine->x(), 60), kSensorCursorColour);
}
