#pragma once
#include "device/DeviceSettings.h"
#include "device/LanguageTables.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QComboBox;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QVBoxLayout;

namespace rovana::device {

class RadioGroup;
class TrackBar;

// The configuration dialog: the recorder's settings file, clock and time zone, memory
// allocation, card format and card information, in Korean or English by the system language.
//
// It works on `cardRoot`, the card whose clips the main window lists (a folder path; empty
// when there is no card). `driveList` and `selectedDrive` are the main window's drive list
// texts and its selected index (-1 for none), used to preselect the drive to format.
// `speedUnit` is the main window's current unit (0 km/h, 1 mi/h, 2 knots).
//
// Create a new instance for every opening and run it modally; Apply all and Factory reset
// report the speed unit the main window must show through speedUnitChanged.
class TfrmConfig : public QDialog
{
    Q_OBJECT
public:
    TfrmConfig(QWidget *parent, const QString &cardRoot, const QStringList &driveList,
               int selectedDrive, int speedUnit);

    QString cardRoot() const { return m_cardRoot; }
    const DeviceSettings &settingsBlock() const { return m_settings; }
    const QStringList &zoneEntries() const { return m_zoneEntries; }
    DeviceControlValues controlValues() const;

signals:
    // Apply all or Factory reset set the viewer's speed unit (0, 1, 2).
    void speedUnitChanged(int speedUnit);

public slots:
    void FormShow();
    void btnApplyAllClick();
    void btnDefaultClick();
    void btnApplyDateTimeClick();
    void btnFormatClick();
    void rgb_31Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FormCreate();
    void FormCloseQuery();
    void buildPageRecording();
    void buildPageSpeedTime();
    void buildPageMemory();
    void buildPagePower();
    void buildPageInfo();
    void addNoCardNotice(QVBoxLayout *layout);
    void LoadTimeZones();
    void ApplyLanguage(const TextTable &table);
    void LoadCardSettings();
    void ResetToFactoryDefaults();
    void setControlValues(const DeviceControlValues &v);
    void layoutMemoryBar();
    bool requireCard() const;
    QString systemIniPath() const;
    QString timeIniPath() const;

    QString m_cardRoot;
    QStringList m_driveList;
    int m_selectedDrive;
    int m_speedUnit;
    bool m_hasCard = false;

    LanguageTables m_texts;
    DeviceSettings m_settings; // zero for a new dialog
    QStringList m_zoneEntries;
    std::array<int, 3> m_memWidths{};

    QTabWidget *pgcConfig = nullptr;
    QPushButton *btnApplyAll = nullptr;
    QPushButton *btnDefault = nullptr;
    RadioGroup *rgb_22 = nullptr, *rgb_23 = nullptr, *rgb_24 = nullptr, *rgb_31 = nullptr;
    RadioGroup *rgb_32 = nullptr, *rgb_33 = nullptr, *rgb_34 = nullptr;
    RadioGroup *rgbSpeedUnit = nullptr;
    TrackBar *trk_16 = nullptr, *trk_18 = nullptr, *trk_20 = nullptr, *trk_25 = nullptr;
    TrackBar *trk_26 = nullptr, *trk_29 = nullptr, *trk_30 = nullptr;
    QCheckBox *chk_28 = nullptr;
    QDateEdit *dtToday = nullptr;
    QTimeEdit *dtTime = nullptr;
    QPushButton *btnApplyDateTime = nullptr;
    QComboBox *cboTimeZone = nullptr;
    QFrame *pnlMemoryBar = nullptr;
    std::array<QFrame *, 4> pnlMem{};
    std::array<QLabel *, 4> lblMem{};
    QComboBox *cboDrive = nullptr;
    QPushButton *btnFormat = nullptr;
    QLabel *lblTotalSize = nullptr, *lblAvailableSize = nullptr, *lblNormalSize = nullptr;
    QLabel *lblEventSize = nullptr, *lblManualSize = nullptr, *lblMotionSize = nullptr;
    QLabel *lblFileDate = nullptr, *lblVersion = nullptr;
};

} // namespace rovana::device
