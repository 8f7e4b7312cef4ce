#include "display/SensorGraphDrawing.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace rovana {

int SensorTraceY(int v, int height)
{
    return height - ((v + 127) * height) / 256;
}

int SensorTraceX(std::size_t i, std::size_t n, int width)
{
    if (n == 0)
        return 0;
    return static_cast<int>(static_cast<unsigned long long>(i) * static_cast<unsigned>(width) / n);
}

int SensorCursorOffset(double position, double maximum, int width)
{
    if (!(maximum > 0))
        return 0;
    const double offset = std::nearbyint(position / maximum * width);
    return static_cast<int>(std::clamp(offset, 0.0, static_cast<double>(width)));
}

namespace {

QPen SolidPen(const QColor &colour, int width)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

} // namespace

void DrawSensorFrame(QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    QPainter p(&image);
    p.setPen(SolidPen(kSensorFrameColour, 4));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(
        QPolygon({QPoint(0, 0), QPoint(0, h), QPoint(w, h), QPoint(w, 0), QPoint(0, 0)}));
}

void DrawSensorGrid(QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    QPainter p(&image);
    p.setPen(SolidPen(kSensorGridColour, 1));
    const int spacing = w / 24;
    for (int i = 1; i <= 24; ++i)
        p.drawLine(spacing * i, 2, spacing * i, h - 2);
}

void DrawSensorBackground(QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    {
        QPainter p(&image);
        p.fillRect(image.rect(), kSensorBackground);
        const int mid = h / 2;
        const int q = mid / 2;
        QPen dotted(kSensorGridColour, 1, Qt::DotLine);
        p.setPen(dotted);
        p.drawLine(0, q, w, q);
        p.setPen(SolidPen(kSensorGridColour, 1));
        p.drawLine(0, mid, w, mid);
        p.setPen(dotted);
        p.drawLine(0, mid + q, w, mid + q);
    }
    DrawSensorFrame(image);
    DrawSensorGrid(image);
}

QPolygon SensorTracePolyline(const std::vector<GSensorSample> &samples, SensorValue GSensorSample::*axis,
                             int width, int height)
{
    const std::size_t n = samples.size();
    QPolygon line;
    if (n == 0 || width <= 0)
        return line;
    line.reserve(static_cast<qsizetype>(std::min<std::size_t>(n, 6 * (std::size_t(width) + 1))) +
                 1);
    auto add = [&line](int x, int y) {
        if (line.isEmpty() || line.last() != QPoint(x, y))
            line << QPoint(x, y);
    };
    // The line through the samples of one column covers the rows between its topmost and
    // bottommost sample; the pixel ends of its strokes depend only on how it enters and
    // leaves the column and on whether it turns at an extreme. So the column's first two and
    // last two rows and the first turn at each extreme draw the same pixels as every sample.
    std::vector<int> rows; // the column's rows, each run of one row once
    for (std::size_t begin = 0; begin < n;) {
        const int x = SensorTraceX(begin, n, width);
        // The column's samples end at the first i with i * width >= (x + 1) * n.
        const std::size_t end = std::min(
            n, static_cast<std::size_t>(((static_cast<unsigned long long>(x) + 1) * n + width - 1) /
                                        static_cast<unsigned>(width)));
        rows.clear();
        for (std::size_t i = begin; i < end; ++i) {
            const int y = SensorTraceY(samples[i].*axis, height);
            if (rows.empty() || rows.back() != y)
                rows.push_back(y);
        }
        begin = end;
        const std::size_t m = rows.size();
        if (m <= 6) {
            for (int y : rows)
                add(x, y);
            continue;
        }
        const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
        const int top = *low, bottom = *high;
        std::size_t topTurn = 0, bottomTurn = 0;
        for (std::size_t i = m - 2; i >= 1; --i) {
            if (rows[i] == top)
                topTurn = i;
            if (rows[i] == bottom)
                bottomTurn = i;
        }
        add(x, rows[0]);
        add(x, rows[1]);
        if (topTurn && bottomTurn) {
            add(x, rows[std::min(topTurn, bottomTurn)]);
            add(x, rows[std::max(topTurn, bottomTurn)]);
        } else if (topTurn || bottomTurn) {
            add(x, rows[topTurn + bottomTurn]);
        }
        add(x, rows[m - 2]);
        add(x, rows[m - 1]);
    }
    // The last sample stands for the clip's last stretch: carry it on to the right edge.
    if (line.last().x() < width)
        line << QPoint(width, line.last().y());
    return line;
}

namespace {

void DrawTrace(QImage &image, const std::vector<GSensorSample> &samples, SensorValue GSensorSample::*axis,
               const QColor &colour)
{
    QPainter p(&image);
    p.setPen(SolidPen(colour, 1));
    p.drawPolyline(SensorTracePolyline(samples, axis, image.width(), image.height()));
}

} // namespace

void DrawSensorTraces(QImage &image, const std::vector<GSensorSample> &samples)
{
    if (samples.empty())
        return;
    DrawTrace(image, samples, &GSensorSample::x, kSensorTraceX);
    DrawTrace(image, samples, &GSensorSample::y, kSensorTraceY);
    DrawSensorFrame(image);
    DrawTrace(image, samples, &GSensorSample::z, kSensorTraceZ);
    DrawSensorFrame(image);
}

} // namespace rovana
