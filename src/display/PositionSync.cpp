/*
 * Drives the header's latitude and longitude spin boxes, speed LCD, unit label and compass from
 * the clip's GPS fixes. The window passes each player time to UpdatePositionDisplay, which turns
 * it into a whole second. Only when that second differs from lastShownSecond does ApplyFix rewrite
 * the controls. The caller resets lastShownSecond on each clip open. Empty field text, not a zero
 * value, stands for "no position".
 */
#include "display/PositionSync.h"

#include "display/ClipTimeText.h"
#include "display/CompassBearing.h"
#include "display/SpeedUnit.h"
#include "platform/IniFile.h"
#include "platform/ProgramDir.h"
#include "widgets/CompassView.h"

#include <QDoubleSpinBox>
#include <QLCDNumber>
#include <QLabel>

namespace rovana {

PositionSync::PositionSync(QDoubleSpinBox *numLat, QDoubleSpinBox *numLon, QLCDNumber *lblKMH,
                           QLabel *lblSpeedUnit, CompassView *compass, QObject *parent)
    : QObject(parent), numLat_(numLat), numLon_(numLon), lblKMH_(lblKMH),
      lblSpeedUnit_(lblSpeedUnit), compass_(compass)
{
    for (QDoubleSpinBox *field : {numLat_, numLon_}) {
        field->setDecimals(6);
        field->setRange(-180.0, 180.0);
        field->setReadOnly(true);
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // No position is known before the first fix.
        ClearField(field);
    }
    lblKMH_->setDigitCount(3);
}

bool PositionSync::PositionShown() const
{
    // A cleared field still holds the value 0, so its text is what tells 0° apart from no
    // position.
    return !numLat_->text().isEmpty() && !numLon_->text().isEmpty();
}

double PositionSync::FieldValue(const QDoubleSpinBox *field)
{
    return field->text().isEmpty() ? 0.0 : field->value();
}

void PositionSync::ClearField(QDoubleSpinBox *field)
{
    // Setting the value 0 first emits valueChanged when the value differed, so the map hears of
    // the clearing. clear() then blanks the text without changing the value.
    field->setValue(0.0);
    field->clear();
}

QString PositionSync::UpdatePositionDisplay(int64_t timeUs, const ClipTelemetry &telemetry,
                                            bool isAviClip)
{
    if (timeUs == kUnknownClipTime)
        return QStringLiteral("N/A");
    const int32_t secs = ClipSecond(timeUs);
    // A fix is applied only for an AVI clip, a second inside the fixes table, and a second other
    // than the last one applied. Repeated reports within one second therefore touch no control.
    if (isAviClip && secs >= 0 && static_cast<size_t>(secs) < telemetry.fixes.size() &&
        secs != lastShownSecond) {
        ApplyFix(telemetry.fixes[static_cast<size_t>(secs)]);
        lastShownSecond = secs;
    }
    return ClipTimeText(secs);
}

void PositionSync::ApplyFix(const GpsFix &fix)
{
    if (IsFixInRange(fix)) {
        const double lat = RoundCoordinate(fix.latitude);
        const double lon = RoundCoordinate(fix.longitude);
        // The bearing runs from the position still shown to the new one, so it must be taken
        // before the fields are overwritten. It is taken only above 2 km/h, so the compass holds
        // its angle while stopped.
        if (PositionShown() && fix.speedKmh > 2)
            compass_->setAngle(CompassBearing(FieldValue(numLat_), FieldValue(numLon_), lat, lon));
        numLat_->setValue(lat);
        numLon_->setValue(lon);
    } else {
        ClearField(numLat_);
        ClearField(numLon_);
    }
    // The speed is updated even for an out-of-range fix. When SpeedDisplayValue gives nothing, the
    // LCD keeps its last figure.
    if (const auto shown = SpeedDisplayValue(fix.speedKmh, speedUnit_))
        lblKMH_->display(SpeedDisplayText(*shown));
}

void PositionSync::mnuKmhClick(int tag)
{
    speedUnit_ = tag;
    if (ConfIniExists())
        WriteInteger(ConfIniPath(), QStringLiteral("CONF"), QStringLiteral("SPEED"), speedUnit_);
    lblSpeedUnit_->setText(SpeedUnitLabel(speedUnit_));
}

void PositionSync::SetSpeedUnit(int unit)
{
    speedUnit_ = unit;
    const QString label = SpeedUnitLabel(unit);
    // An unknown unit is still stored, but the label keeps its previous text.
    if (!label.isEmpty())
        lblSpeedUnit_->setText(label);
}

} // namespace rovana
