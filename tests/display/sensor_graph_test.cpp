#include "display/SensorGraph.h"
#include "display/SensorGraphDrawing.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

QColor At(const QImage &img, int x, int y)
{
    return img.pixelColor(x, y);
}

std::vector<GSensorSample> Samples(std::size_t n, int x, int y, int z)
{
    return std::vector<GSensorSample>(n, GSensorSample{x, y, z});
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
