#pragma once
#include "telemetry/ClipTelemetry.h"

#include <QImage>
#include <QWidget>

class QLabel;

namespace rovana {

// The graph bitmap imgSensor: shows the image it is given, unscaled.
class SensorImage : public QWidget
{
    Q_OBJECT
public:
    explicit SensorImage(QWidget *parent = nullptr);
    QImage image;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Panel5 of the control area (841 x 169, grey; narrower in a small window, the drawing
// scaled): the G-sensor graph imgSensor (798 x 137 at 30, 16) with its axis captions "4G" ... "-4G"
// and the cursor shpLine (1 pixel wide, aqua) lying over it. The graph is drawn once per clip; only
// the cursor moves during playback.
class SensorGraph : public QWidget
{
    Q_OBJECT
public:
    explicit SensorGraph(QWidget *parent = nullptr);

    // The empty graph: background, reference lines, frame and grid (removes any traces).
    void DrawSensorBackground();
    void DrawSensorFrame();
    void DrawSensorGrid();
    // The three traces of the samples over the current drawing.
    void DrawSensorTraces(const std::vector<GSensorSample> &samples);
    // The cursor to the seek bar's position: imgSensor's left + its share of the width.
    void MoveSensorCursor(int position, int maximum);

    QSize sizeHint() const override;

    SensorImage *imgSensor = nullptr;
    QWidget *shpLine = nullptr;
    QLabel *Label7 = nullptr;  // "0"
    QLabel *Label8 = nullptr;  // "4G"
    QLabel *Label9 = nullptr;  // "2G"
    QLabel *Label10 = nullptr; // "-2G"
    QLabel *Label11 = nullptr; // "-4G"

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *face_ = nullptr;
    int cursorPosition_ = 0;
    int cursorMaximum_ = 1;
};

// The graph's legend, three captions that name the traces: "Left/Right" (lime),
// "Front/Rear" (yellow), "Up/Down" (red). Placed at (38, 94) of the control area, its
// captions stand at (46, 94), (38, 118) and (46, 142) there.
class SensorLegend : public QWidget
{
    Q_OBJECT
public:
    explicit SensorLegend(QWidget *parent = nullptr);

    QLabel *Label4 = nullptr; // "Left/Right"
    QLabel *Label6 = nullptr; // "Front/Rear"
    QLabel *Label5 = nullptr; // "Up/Down"
};

} // namespace rovana
