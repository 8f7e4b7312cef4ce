#pragma once
#include <QSlider>

namespace rovana {

// A horizontal track bar that also marks a selected range (the part of the clip already
// played) and can hide its thumb (while the clip's duration is unknown).
class SeekBar : public QSlider
{
    Q_OBJECT
public:
    explicit SeekBar(QWidget *parent = nullptr);

    void setSelection(int start, int end);
    int selectionStart() const { return selStart_; }
    int selectionEnd() const { return selEnd_; }

    // The marked stretch of an export, as fractions (0 to 1) of the track; a negative value
    // is no mark. Drawn as an amber band with a tick at each end.
    void setMarks(double start, double end);
    double markStart() const { return markStart_; }
    double markEnd() const { return markEnd_; }

    void setThumbVisible(bool visible);
    bool thumbVisible() const { return thumbVisible_; }

    // True while the user holds the thumb with the mouse.
    bool userDragging() const { return isSliderDown(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int selStart_ = 0;
    int selEnd_ = 0;
    bool thumbVisible_ = true;
    double markStart_ = -1;
    double markEnd_ = -1;
};

} // namespace rovana
