#pragma once
#include "telemetry/ClipTelemetry.h"

#include <QObject>
#include <QString>
#include <cstdint>

class QDoubleSpinBox;
class QLCDNumber;
class QLabel;

namespace rovana {

class CompassView;

// Keeps the header's coordinate fields, speed display, unit label and compass in step with
// the playing position. The window owns the controls; this object only drives them.
//
// The coordinate fields are "empty" when their text is empty (an invalid fix clears them);
// an empty field reads as 0. Clearing first sets the value 0, so the fields' valueChanged
// signal tells the map about it like any other change.
class PositionSync : public QObject
{
    Q_OBJECT
public:
    // Sets the coordinate fields to six decimals, the globe's range, read-only and empty (no
    // position known yet), and the speed display to three digits.
    PositionSync(QDoubleSpinBox *numLat, QDoubleSpinBox *numLon, QLCDNumber *lblKMH,
                 QLabel *lblSpeedUnit, CompassView *compass, QObject *parent = nullptr);

    // The time text for a player time in microseconds ("N/A" for kUnknownClipTime). When
    // the clip is an AVI clip and the time falls on a new second that has a fix, that fix is
    // shown (the fix of the clip's total second, so a clip longer than a minute shows the
    // right place).
    QString UpdatePositionDisplay(int64_t timeUs, const ClipTelemetry &telemetry, bool isAviClip);

    // The unit menu (mnuKmh, mnuMph, mnuKnots; tag 0, 1, 2): takes the unit, stores it as
    // [CONF] SPEED when the settings file exists, and sets the unit label.
    void mnuKmhClick(int tag);

    // Takes a unit read at start or set by the configuration dialog: label for 0 to 2, no
    // write.
    void SetSpeedUnit(int unit);
    int SpeedUnit() const { return speedUnit_; }

    // -1 after each clip open, so the first report applies its fix.
    int lastShownSecond = -1;

    // True while both coordinate fields show a position.
    bool PositionShown() const;
    // A coordinate field's value, 0 when it is empty.
    static double FieldValue(const QDoubleSpinBox *field);

private:
    void ApplyFix(const GpsFix &fix);
    void ClearField(QDoubleSpinBox *field);

    QDoubleSpinBox *numLat_;
    QDoubleSpinBox *numLon_;
    QLCDNumber *lblKMH_;
    QLabel *lblSpeedUnit_;
    CompassView *compass_;
    int speedUnit_ = 0;
};

} // namespace rovana
