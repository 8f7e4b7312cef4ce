#pragma once
#include <QWidget>

namespace rovana {

// The compass picture: a rose of the program's own (north at the top when unturned) drawn
// on an 80 x 80 white canvas about its centre, scaled 0.92 and turned clockwise by the
// compass angle; the canvas is stretched proportionally over the widget, on black.
class CompassView : public QWidget
{
    Q_OBJECT
public:
    explicit CompassView(QWidget *parent = nullptr);

    // Degrees clockwise on screen; 0 until the first heading.
    int angle() const { return angle_; }
    void setAngle(int degrees);

    // The number of times the rose was drawn for a new angle (repaints are not counted):
    // lets callers check that the picture is redrawn only for moving fixes.
    int turnCount() const { return turnCount_; }

    QSize sizeHint() const override { return {82, 82}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int angle_ = 0;
    int turnCount_ = 0;
};

// The panel pnlCompass (95 x 96, black) with its fixed index AdvShape1, a red triangle
// pointing down at the top edge, and the compass view ooDIBView1 (82 x 82) below it.
class CompassPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CompassPanel(QWidget *parent = nullptr);

    QWidget *AdvShape1 = nullptr;
    CompassView *ooDIBView1 = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace rovana
