#pragma once
#include <QColor>
#include <QWidget>

namespace rovana {

// A panel painted with a vertical gradient, for the window's header bars.
class GradientPanel : public QWidget
{
    Q_OBJECT
public:
    explicit GradientPanel(QColor top = Qt::black, QColor bottom = QColor(79, 79, 79),
                           QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor top_;
    QColor bottom_;
};

} // namespace rovana
