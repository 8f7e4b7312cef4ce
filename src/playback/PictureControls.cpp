#include "playback/PictureControls.h"

#include "platform/Messages.h"
#include "playback/MediaPlayer.h"
#include "playback/VideoPanel.h"

#include <QAbstractButton>
#include <QSignalBlocker>
#include <QSlider>

namespace rovana {

PictureControls::PictureControls(MediaPlayer *player, PictureControlWidgets widgets,
                                 std::function<QString()> currentClipPath, QObject *parent)
    : QObject(parent), player_(player), w_(widgets), currentClipPath_(std::move(currentClipPath))
{
    state_.brightness = BrightnessForPosition(w_.trkBright->value());
    state_.saturation = SaturationForPosition(w_.trkSat->value());
    state_.hue = HueForPosition(w_.trkHue->value());
}

bool PictureControls::requireClip() const
{
    if (currentClipPath_().isEmpty()) {
        ShowMessage(QStringLiteral("There is no selected file!"));
        return false;
    }
    return true;
}

void PictureControls::syncButtons()
{
    const QSignalBlocker a(w_.btnFlipFrontHorrizon), b(w_.btnZoomFront), c(w_.btnFlipVerticalFront);
    w_.btnFlipFrontHorrizon->setChecked(state_.mirrorActive);
    w_.btnZoomFront->setChecked(state_.zoomActive);
    w_.btnFlipVerticalFront->setChecked(player_->flipVertical(Camera::Front));
}

void PictureControls::apply()
{
    player_->setVideoFilterText(Camera::Front, ComposeFilterText(state_));
    syncButtons();
}

void PictureControls::btnFlipFrontHorrizonClick()
{
    if (requireClip())
        state_.mirrorActive = !state_.mirrorActive;
    apply();
}

void PictureControls::btnFlipVerticalFrontClick()
{
    if (requireClip())
        player_->setFlipVertical(Camera::Front, !player_->flipVertical(Camera::Front));
    syncButtons();
}

void PictureControls::btnZoomFrontClick()
{
    if (requireClip()) {
        state_.zoomActive = !state_.zoomActive;
        if (state_.zoomActive) {
            // Start on the middle third until the pointer moves over the picture.
            state_.cropOrigin = QPoint(pictureSize_.width() / 3, pictureSize_.height() / 3);
        }
    }
    apply();
}

void PictureControls::pnlFrontMouseMove(int x, int y)
{
    if (!state_.zoomActive || !w_.pnlFront)
        return;
    // The crop is taken before the flips, so a flipped picture's pointer is flipped back.
    const QRect shown = w_.pnlFront->PictureRect();
    if (state_.mirrorActive)
        x = shown.left() + shown.right() - x;
    if (player_->flipVertical(Camera::Front))
        y = shown.top() + shown.bottom() - y;
    const QPoint origin = ZoomCropOrigin(QPoint(x, y), shown, pictureSize_);
    if (origin == state_.cropOrigin)
        return;
    state_.cropOrigin = origin;
    apply();
}

void PictureControls::pnlFrontMouseDown(int, int, Qt::MouseButton button)
{
    if (state_.zoomActive && button == Qt::RightButton) {
        state_.zoomActive = false;
        apply();
    }
}

void PictureControls::ApplyPictureAdjustment()
{
    if (resetting_)
        return;
    state_.brightness = BrightnessForPosition(w_.trkBright->value());
    state_.saturation = SaturationForPosition(w_.trkSat->value());
    state_.hue = HueForPosition(w_.trkHue->value());
    state_.colourActive = true;
    apply();
}

void PictureControls::btnResetClick()
{
    resetting_ = true;
    w_.trkBright->setValue(0);
    w_.trkSat->setValue(10);
    w_.trkHue->setValue(0);
    resetting_ = false;
    state_.brightness = 0;
    state_.saturation = 1;
    state_.hue = 0;
    state_.colourActive = false; // neutral colour needs no filter
    apply();
}

void PictureControls::ClearMirrorAndZoom()
{
    state_.mirrorActive = false;
    state_.zoomActive = false;
    apply();
}

} // namespace rovana
