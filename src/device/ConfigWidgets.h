#pragma once
#include <QGroupBox>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QRadioButton;
class QSlider;
class QToolButton;

namespace rovana::device {

// The window header: a strip painted as a gradient from black to dark grey (79, 79, 79).
class GradientHeader : public QWidget
{
    Q_OBJECT
public:
    explicit GradientHeader(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A radio group: a titled box of exclusive items in `columns` columns, with an item index
// that may also be -1 (no item selected). itemIndexChanged fires only on a real change.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString &name, int textId, const QList<int> &itemTextIds, int columns,
               QWidget *parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int index);
    int count() const { return m_items.size(); }
    QRadioButton *item(int i) const { return m_items.at(i); }

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup *m_group;
    QList<QRadioButton *> m_items;
    int m_index = -1;
};

// A track bar: a slider 0..max with a step button at each end; a click on the groove jumps
// to the clicked position.
class TrackBar : public QWidget
{
    Q_OBJECT
public:
    TrackBar(const QString &name, int maximum, QWidget *parent = nullptr);
    int position() const;
    void setPosition(int position);
    QSlider *slider() const { return m_slider; }

private:
    QSlider *m_slider;
};

} // namespace rovana::device
