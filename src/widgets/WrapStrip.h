#pragma once
#include <QWidget>

namespace rovana {

// A strip of control groups in rows of a fixed height. The groups stand left to right in
// one row while it is wide enough; a group that no longer fits starts the next row, and the
// strip grows by a row instead of letting controls overlap or be cut. Groups added as
// right-hand ones stand at the right end of their row.
class WrapStrip : public QWidget
{
    Q_OBJECT
public:
    WrapStrip(int rowHeight, QWidget *parent = nullptr);

    // Adds a group (a widget with a layout of its own); its size hint is its width.
    void addGroup(QWidget *group, bool rightHand = false);
    void setMargins(int left, int right) { marginLeft_ = left, marginRight_ = right; }
    void setSpacing(int spacing) { spacing_ = spacing; }

    int rowCount() const { return rows_; }
    // The number of rows the groups need at `width`.
    int rowsForWidth(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The strip changed its height (the rows it needs at its width changed).
    void rowsChanged(int rows);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Group
    {
        QWidget *widget;
        bool rightHand;
    };
    // Places the groups at `width`; returns the rows used. With `place` false it only counts.
    int arrange(int width, bool place) const;
    void relayout();

    QList<Group> groups_;
    int rowHeight_;
    int marginLeft_ = 8, marginRight_ = 8, spacing_ = 16;
    int rows_ = 1;
};

} // namespace rovana
