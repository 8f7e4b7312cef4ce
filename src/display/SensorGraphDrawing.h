#pragma once
#include "telemetry/ClipTelemetry.h"

#include <QColor>
#include <QImage>
#include <QPolygon>
#include <cstddef>
#include <vector>

namespace rovana {

// Colours of the G-sensor graph.
inline const QColor kSensorBackground{0x3D, 0x3D, 0x3D};
inline const QColor kSensorGridColour{0xC0, 0xC0, 0xC0};
inline const QColor kSensorFrameColour{0xFF, 0xFF, 0xFF};
inline const QColor kSensorTraceX{0x00, 0xFF, 0x00}; // "Left/Right"
inline const QColor kSensorTraceY{0xFF, 0x00, 0x00}; // "Up/Down"
inline const QColor kSensorTraceZ{0xFF, 0xFF, 0x00}; // "Front/Rear"
inline const QColor kSensorCursorColour{0x00, 0xFF, 0xFF};

// The row of a sample value v (-127..128, the stored byte minus 127) on a graph of height h:
// the byte 0 lies on the bottom edge.
int SensorTraceY(int v, int height);

// The column of sample i of n on a graph of width w: the samples are spread evenly over the
// whole width (i * w div n), so that a clip time maps to the same column as the cursor.
int SensorTraceX(std::size_t i, std::size_t n, int width);

// The cursor's offset from the graph's left edge for a seek-bar position: the position's
// share of the maximum times the width, rounded (ties to even). 0 while the maximum is not
// positive; never outside 0..width.
int SensorCursorOffset(double position, double maximum, int width);

// The polyline of one trace (axis x, y or z) on a graph of width w and height h: the samples
// at their columns and rows, carried on to the right edge. Samples that share a pixel column
// are reduced to the column's first, topmost, bottommost and last point, which draws the same
// pixels as every sample would, so an hour of samples costs a few thousand points and a
// single-sample spike stays visible.
QPolygon SensorTracePolyline(const std::vector<GSensorSample> &samples, SensorValue GSensorSample::*axis,
                             int width, int height);

// The drawing steps, each on the whole image (its width and height are W and H).
void DrawSensorBackground(QImage &image); // fill, reference lines, frame, grid
void DrawSensorFrame(QImage &image);      // white, 4 pixels wide
void DrawSensorGrid(QImage &image);       // 24 vertical lines
// The three traces over what is there: x, y, frame, z, frame.
void DrawSensorTraces(QImage &image, const std::vector<GSensorSample> &samples);

} // namespace rovana
