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

namespace {

void DrawTrace(QImage &image, const std::vector<GSensorSample> &samples, int GSensorSample::*axis,
               const QColor &colour)
{
    const int w = image.width();
    const int h = image.height();
    const std::size_t n = samples.size();
    QPolygon line;
    line.reserve(static_cast<qsizetype>(n) + 1);
    for (std::size_t i = 0; i < n; ++i)
        line << QPoint(SensorTraceX(i, n, w), SensorTraceY(samples[i].*axis, h));
    // The last sample stands for the clip's last stretch: carry it on to the right edge.
    if (line.last().x() < w)
        line << QPoint(w, line.last().y());
    QPainter p(&image);
    p.setPen(SolidPen(colour, 1));
    p.drawPolyline(line);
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
