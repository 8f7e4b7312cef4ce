/*
 * Keeps one filter state for the main picture; each button, slider or pointer handler changes that
 * state and calls apply, which rebuilds the filter text of both cameras from it and then brings
 * the buttons in line. The up/down flip is the one setting held by the player rather than the
 * state, so it is read back from the player wherever it is needed. Toggles are refused while no
 * clip is selected.
 */
#include "playback/PictureControls.h"

#include "platform/Messages.h"
#include "playback/MediaPlayer.h"
#include "playback/VideoPanel.h"

#include <QAbstractButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStringList>

namespace rovana {

PictureControls::PictureControls(MediaPlayer *player, PictureControlWidgets widgets,
                                 std::function<QString()> currentClipPath, QObject *parent)
    : QObject(parent), player_(player), w_(widgets), currentClipPath_(std::move(currentClipPath))
{
    // The sliders' starting positions go into the state; colourActive stays false, so no hue
    // filter is added until a slider moves.
    state_.brightness = BrightnessForPosition(w_.trkBright->value());
    state_.saturation = SaturationForPosition(w_.trkSat->value());
    state_.hue = HueForPosition(w_.trkHue->value());
}

bool PictureControls::requireClip() const
{
    // An empty path means no clip: the user is told and the caller's change is refused.
    if (currentClipPath_().isEmpty()) {
        ShowMessage(QStringLiteral("There is no selected file!"));
        return false;
    }
    return true;
}

void PictureControls::syncButtons()
{
    // With the blockers held, setChecked emits no signals while the buttons are set to match the
    // state.
    const QSignalBlocker a(w_.btnFlipFrontHorrizon), b(w_.btnZoomFront), c(w_.btnFlipVerticalFront);
    w_.btnFlipFrontHorrizon->setChecked(state_.mirrorActive);
    w_.btnZoomFront->setChecked(state_.zoomActive);
    w_.btnFlipVerticalFront->setChecked(player_->flipVertical(main_));
}

void PictureControls::apply()
{
    // The rear mirror comes first, so the zoom's crop is taken from the picture as the rear
    // shows it; the controls' own filters follow on the main picture only.
    const QString controls = ComposeFilterText(state_);
    // For a rear main picture with the rear mirror and the mirror control on, the rear text is
    // "hflip,hflip".
    for (Camera camera : {Camera::Front, Camera::Rear}) {
        QStringList parts;
        if (camera == Camera::Rear && rearMirror_)
            parts << QStringLiteral("hflip");
        if (camera == main_ && !controls.isEmpty())
            parts << controls;
        const QString text = parts.join(QLatin1Char(','));
        // A chain is rebuilt only when its text changes.
        if (camera == main_ || text != player_->videoFilterText(camera))
            player_->setVideoFilterText(camera, text);
    }
    syncButtons();
}

void PictureControls::setMainPicture(Camera camera, VideoPanel *panel)
{
    // The panel is stored even when the camera is unchanged, so pointer mapping uses the new
    // panel.
    w_.pnlFront = panel;
    if (camera == main_)
        return;
    // The up/down flip goes with the controls to the new main picture.
    const bool flip = player_->flipVertical(main_);
    // The old main picture's flip is cleared before the new one's is set, so exactly one picture
    // carries it.
    if (flip) {
        player_->setFlipVertical(main_, false);
        player_->setFlipVertical(camera, true);
    }
    main_ = camera;
    // The zoom crop must use the new camera's picture size, not the old one's.
    pictureSize_ = player_->FrameSize(camera);
    apply();
}

void PictureControls::setRearMirror(bool on)
{
    if (rearMirror_ == on)
        return;
    rearMirror_ = on;
    apply();
}

void PictureControls::btnFlipFrontHorrizonClick()
{
    // When refused, apply still runs and syncButtons unchecks a button the click may have checked.
    if (requireClip())
        state_.mirrorActive = !state_.mirrorActive;
    apply();
}

void PictureControls::btnFlipVerticalFrontClick()
{
    if (requireClip())
        player_->setFlipVertical(main_, !player_->flipVertical(main_));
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
    // Reflects x about the shown rectangle: with left 0 and right 99, x 10 becomes 89.
    if (state_.mirrorActive)
        x = shown.left() + shown.right() - x;
    if (player_->flipVertical(main_))
        y = shown.top() + shown.bottom() - y;
    const QPoint origin = ZoomCropOrigin(QPoint(x, y), shown, pictureSize_);
    // An unchanged origin skips rebuilding the filter chains on every small pointer move.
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
    // While btnResetClick moves the sliders, this returns at once, so no half-reset values are
    // applied.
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
    // Position 10 gives saturation 1.0, the neutral value set below.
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
    // Colour settings are left as they are.
    state_.mirrorActive = false;
    state_.zoomActive = false;
    apply();
}

} // namespace rovana
