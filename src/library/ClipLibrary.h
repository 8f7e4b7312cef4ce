#pragma once
#include "library/ClipCategory.h"
#include "library/ClipTableModel.h"

#include <QObject>
#include <QString>

class QComboBox;
class QRadioButton;
class QSortFilterProxyModel;
class QTableView;

namespace rovana {

class AsyncProber;
class DriveMonitor;

// The recording library of the main window: the card drive list `cboDrive`, the category
// buttons and the clip table `grdFilesTV`. The window owns the controls; this object
// installs the table's model, connects the controls' signals to the handlers below (each
// guarded: an error raised by a handler is shown and the program goes on) and keeps
// CardRoot and CardDriveText.
//
// Handlers may throw RovanaError (a settings write the system refuses); called directly,
// the caller guards them.
class ClipLibrary : public QObject
{
    Q_OBJECT
public:
    ClipLibrary(QComboBox *cboDrive, QRadioButton *chkAll, QRadioButton *chkNormal,
                QRadioButton *chkEvent, QRadioButton *chkEmergency, QTableView *grdFilesTV,
                QObject *parent = nullptr);
    ~ClipLibrary() override;

    // Window show, step 5: lists the ready drives that hold a "Normal" folder and selects
    // the first.
    void FillDriveList();
    // Window show, step 6: CardRoot and CardDriveText from the settings file and the entry
    // of CardDriveText selected; without the file, CardRoot := the list's text, written to
    // [SDDRIVE] DEFAULT and DRIVETEXT. May throw RovanaError.
    void ReadCardSettings();
    // Window show, step 9: the "All" scan of CardRoot when it is a ready drive.
    void ScanAtStartup();
    // Starts following drives and media arriving and leaving (LMDShellNotifyDriveAdd /
    // LMDShellNotifyDriveRemove). Call once the drive list is filled.
    void StartDriveMonitor();

    // Handlers, named after their controls and events.
    void cboDriveChange();
    void chkAllClick();
    void chkNormalClick();
    void chkEventClick();
    void chkEmergencyClick();
    void LMDShellNotifyDriveAdd(const QString &path);
    void LMDShellNotifyDriveRemove(const QString &path);
    // Lists one category folder (text ending in "/") into the table; rows appear at once,
    // their "Info." cells as the probes answer.
    void ScanClipFolder(const QString &folder, bool append);

    QString CardRoot() const { return cardRoot_; }
    QString CardDriveText() const { return cardDriveText_; }

    // What the player uses. Records are numbered in scan order, whatever the user sorted.
    int RecordCount() const;
    int FocusedRecordIndex() const; // -1 when no record is focused
    void FocusRecord(int record);
    QString RecordPath(int record) const; // the value of colDir
    void SetRecordFandR(int record, const QString &text);

    ClipTableModel *Model() const { return model_; }
    DriveMonitor *Monitor() const { return monitor_; }
    // True while "Info." cells still wait for their probe.
    bool ProbesPending() const;
    // Blocks until every pending probe has filled its cell (tools, tests, shutdown).
    void WaitForProbes();

signals:
    // The last pending "Info." cell has been filled.
    void ProbesFinished();

private:
    void setupTable();
    void scanCategory(ClipCategory category);
    void runAllScan();
    void focusFirstRecord();

    QComboBox *cboDrive_;
    QRadioButton *chkAll_;
    QRadioButton *chkNormal_;
    QRadioButton *chkEvent_;
    QRadioButton *chkEmergency_;
    QTableView *grdFilesTV_;
    ClipTableModel *model_;
    QSortFilterProxyModel *proxy_;
    AsyncProber *prober_;
    DriveMonitor *monitor_;
    QString cardRoot_;
    QString cardDriveText_;
    bool selectingAll_ = false;
};

} // namespace rovana
