#pragma once
#include "playback/VideoOutput.h"
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace rovana {

class FrameSink;
class GlPictureView;

// The black panel the player draws into: shows the latest picture centred, keeping its
// aspect. With OpenGL a child view draws the decoded YUV planes; otherwise the player
// converts pictures straight to this panel's size (see FrameSink) and painting is a plain
// copy. Mouse activity is passed on as signals for the picture controls.
class VideoPanel : public QWidget
{
    Q_OBJECT
public:
    explicit VideoPanel(QWidget *parent = nullptr, VideoOutput output = VideoOutput::Auto);
    ~VideoPanel() override;

    // The picture as shown, filters included (null before the first picture).
    QImage GrabPicture() const;
    // Size of the playing picture after filters (empty before the first picture).
    QSize PictureSize() const;
    // Where the picture is painted inside the panel, in widget coordinates.
    QRect PictureRect() const;
    // Forgets the picture (the panel paints black).
    void ClearPicture();

    std::shared_ptr<FrameSink> Sink() const { return slot_; }
    // Gl while the OpenGL view draws the pictures, else Cpu.
    VideoOutput Output() const;

signals:
    void mouseMoved(int x, int y, Qt::MouseButtons buttons);
    void mousePressed(int x, int y, Qt::MouseButton button);
    void doubleClicked(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private slots:
    void framePresented();

private:
    void publishSize();
    int refreshIntervalMs() const;
    void chooseOutput(VideoOutput requested);
    void dropGlView();
    // Repaints the picture: the OpenGL view's when there is one, else the panel's own.
    void refresh();

    std::shared_ptr<FrameSink> slot_;
    GlPictureView *glView_ = nullptr;
    bool probeWhenShown_ = false;
    // Pictures arriving faster than the screen refreshes (fast speeds) are painted once per
    // refresh: the latest one, when the interval is up.
    QElapsedTimer sincePaint_;
    QTimer paintLater_;
};

} // namespace rovana
