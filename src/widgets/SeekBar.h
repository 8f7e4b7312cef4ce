#pragma once
#include <QColor>
#include <QSlider>
#include <QVector>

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

    // The stretch marked for an export, as fractions (0 to 1) of the track; a negative value
    // is no mark. Drawn as an amber band with a tick at each end.
    void setExportStretch(double start, double end);
    double exportStretchStart() const { return stretchStart_; }
    double exportStretchEnd() const { return stretchEnd_; }

    // Stretches of the bar drawn in their colour under the groove (the Event and Emergency
    // parts of a trip), in bar values.
    struct Mark
    {
        int from = 0;
        int to = 0;
        QColor colour;
        friend bool operator==(const Mark &, const Mark &) = default;
    };
    void setMarks(const QVector<Mark> &marks);
    const QVector<Mark> &marks() const { return marks_; }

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
    QVector<Mark> marks_;
    double stretchStart_ = -1;
    double stretchEnd_ = -1;
};

} // namespace rovana
