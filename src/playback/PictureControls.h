#pragma once
#include "playback/MediaPlayer.h"
#include "playback/PictureFilter.h"

#include <QObject>
#include <QSize>
#include <functional>

class QAbstractButton;
class QSlider;

namespace rovana {

class VideoPanel;

struct PictureControlWidgets
{
    VideoPanel *pnlFront = nullptr;
    QAbstractButton *btnFlipFrontHorrizon = nullptr;
    QAbstractButton *btnFlipVerticalFront = nullptr;
    QAbstractButton *btnZoomFront = nullptr;
    QSlider *trkBright = nullptr;
    QSlider *trkSat = nullptr;
    QSlider *trkHue = nullptr;
};

// Mirror, up/down flip, zoom and colour of the front picture. Everything active is kept in
// one state and the player's filter text is rebuilt from all of it, so the controls never
// wipe one another out and each button shows what the picture shows.
class PictureControls : public QObject
{
    Q_OBJECT
public:
    PictureControls(MediaPlayer *player, PictureControlWidgets widgets,
                    std::function<QString()> currentClipPath, QObject *parent = nullptr);

    bool mirrorActive() const { return state_.mirrorActive; }
    bool zoomActive() const { return state_.zoomActive; }
    float pictureBrightness() const { return state_.brightness; }
    float pictureSaturation() const { return state_.saturation; }
    float pictureHue() const { return state_.hue; }
    const PictureFilterState &state() const { return state_; }

    // The decoded picture size (from the player's file-open report), for the zoom.
    void setPictureSize(QSize size) { pictureSize_ = size; }

    // The picture the controls act on (the main picture of the layout): its camera and the
    // panel showing it. A change moves mirror, flip, zoom and colour over to that camera.
    void setMainPicture(Camera camera, VideoPanel *panel);
    Camera mainCamera() const { return main_; }
    // The rear picture's own mirror, applied to it whether it is the main picture or not.
    void setRearMirror(bool on);

    void btnFlipFrontHorrizonClick();
    void btnFlipVerticalFrontClick();
    void btnZoomFrontClick();
    void pnlFrontMouseMove(int x, int y);
    void pnlFrontMouseDown(int x, int y, Qt::MouseButton button);
    void ApplyPictureAdjustment();
    void btnResetClick();
    // Escape: mirror and zoom are removed (their buttons show "off"); colour stays.
    void ClearMirrorAndZoom();

private:
    bool requireClip() const;
    void apply();
    void syncButtons();

    MediaPlayer *player_;
    PictureControlWidgets w_;
    std::function<QString()> currentClipPath_;
    PictureFilterState state_;
    QSize pictureSize_;
    Camera main_ = Camera::Front;
    bool rearMirror_ = false;
    bool resetting_ = false;
};

} // namespace rovana
