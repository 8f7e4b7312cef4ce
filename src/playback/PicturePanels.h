#pragma once
#include "playback/PictureLayout.h"
#include "playback/VideoOutput.h"

#include <QPoint>
#include <QWidget>

namespace rovana {

class VideoPanel;

// The picture area: the front and the rear picture panel, each with its own frame sink,
// placed by the chosen layout (PlacePictures). Each panel always shows its own camera; a
// swap or a layout change only moves the panels. In picture-in-picture the inset can be
// dragged to another corner and a double click on it swaps the two pictures. Mouse activity
// on the main picture reaches the panel's own signals; on the inset it is taken here.
class PicturePanels : public QWidget
{
    Q_OBJECT
public:
    explicit PicturePanels(QWidget *parent = nullptr, VideoOutput output = VideoOutput::Auto);

    VideoPanel *panel(Camera camera) const { return camera == Camera::Front ? front_ : rear_; }
    // The panel of the main picture (the one the picture controls act on).
    VideoPanel *mainPanel() const { return panel(placement_.main); }

    ViewLayout viewLayout() const { return request_.layout; }
    void setViewLayout(ViewLayout layout);
    bool swapped() const { return request_.swapped; }
    void setSwapped(bool swapped);
    InsetCorner insetCorner() const { return request_.corner; }
    void setInsetCorner(InsetCorner corner);
    // False for a clip without a rear picture: the front is shown alone.
    void setRearAvailable(bool available);
    bool rearAvailable() const { return request_.rearAvailable; }
    // The pictures' sizes (their aspects); empty when not known.
    void setPictureSizes(QSize front, QSize rear);

    const PicturePlacement &placement() const { return placement_; }
    const LayoutRequest &request() const { return request_; }
    // Whether the layout shows a camera's picture at all (a hidden camera need not be
    // decoded).
    bool shows(Camera camera) const { return !placement_.rectOf(camera).isEmpty(); }
    // Whether the layout shows a camera when the clip has both: the cameras to decode
    // before a clip's streams are known.
    bool wants(Camera camera) const;

signals:
    // The main picture, the shown cameras or their places changed.
    void placementChanged();
    // A double click on the inset swapped the pictures.
    void picturesSwapped();
    // A double click on the main picture (or on the area outside the pictures).
    void mainDoubleClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    bool insetEvent(QWidget *inset, QEvent *event);

    VideoPanel *front_ = nullptr;
    VideoPanel *rear_ = nullptr;
    LayoutRequest request_;
    PicturePlacement placement_;
    // Inset drag: where the press happened (inset coordinates), whether it became a drag.
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressOffset_;
    QPoint pressGlobal_;
};

} // namespace rovana
