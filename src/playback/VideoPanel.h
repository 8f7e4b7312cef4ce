#pragma once
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace rovana {

class FrameSlot;

// The black panel the player draws into: paints the latest picture centred, keeping its
// aspect. The player converts pictures straight to this panel's size (see FrameSlot), so
// painting is a plain copy. Mouse activity is passed on as signals for the picture controls.
class VideoPanel : public QWidget
{
    Q_OBJECT
public:
    explicit VideoPanel(QWidget *parent = nullptr);
    ~VideoPanel() override;

    // The picture as shown, filters included (null before the first picture).
    QImage GrabPicture() const;
    // Size of the playing picture after filters (empty before the first picture).
    QSize PictureSize() const;
    // Where the picture is painted inside the panel, in widget coordinates.
    QRect PictureRect() const;
    // Forgets the picture (the panel paints black).
    void ClearPicture();

    std::shared_ptr<FrameSlot> Slot() const { return slot_; }

signals:
    void mouseMoved(int x, int y, Qt::MouseButtons buttons);
    void mousePressed(int x, int y, Qt::MouseButton button);
    void doubleClicked(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private slots:
    void framePresented();

private:
    void publishSize();
    int refreshIntervalMs() const;

    std::shared_ptr<FrameSlot> slot_;
    // Pictures arriving faster than the screen refreshes (fast speeds) are painted once per
    // refresh: the latest one, when the interval is up.
    QElapsedTimer sincePaint_;
    QTimer paintLater_;
};

} // namespace rovana
