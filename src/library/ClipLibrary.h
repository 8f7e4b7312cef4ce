#pragma once
#include "library/ClipCategory.h"
#include "library/ClipTableModel.h"
#include "library/Trip.h"

#include <QObject>
#include <QString>
#include <functional>

class QComboBox;
class QRadioButton;
class QSortFilterProxyModel;
class QTableView;
class QTreeView;

namespace rovana {

class AsyncProber;
class ClipScanner;
class DriveMonitor;
class TripList;
struct ClipScan;

// The recording library of the main window: the card drive list `cboDrive`, the category
// buttons and the clip table `grdFilesTV`. The window owns the controls; this object
// installs the table's model, connects the controls' signals to the handlers below (each
// guarded: an error raised by a handler is shown and the program goes on) and keeps
// CardRoot and CardDriveText.
//
// Scans list the folders on a worker thread: a handler returns at once and the rows reach
// the table in one piece when the listing is done (ScanFinished); a drive change writes the
// settings only then, and shows a write the system refuses. The "Info." cells follow as the
// probes answer (ProbesFinished).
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
    // The "Trips" choice beside the four categories: `chkTrips` (in the categories' button
    // group) lists the clips of all three folders grouped into trips in `grdTripsTV`, which
    // then shows in place of the clip table. Call once, before the first scan.
    void SetTripsControls(QRadioButton *chkTrips, QTreeView *grdTripsTV);

    // Starts following drives and media arriving and leaving (LMDShellNotifyDriveAdd /
    // LMDShellNotifyDriveRemove). Call once the drive list is filled.
    void StartDriveMonitor();

    // Handlers, named after their controls and events.
    void cboDriveChange();
    void chkAllClick();
    void chkNormalClick();
    void chkEventClick();
    void chkEmergencyClick();
    void chkTripsClick();
    void LMDShellNotifyDriveAdd(const QString &path);
    void LMDShellNotifyDriveRemove(const QString &path);
    // Lists one category folder (text ending in "/") into the table; the rows appear when
    // the listing is done, their "Info." cells as the probes answer.
    void ScanClipFolder(const QString &folder, bool append);

    QString CardRoot() const { return cardRoot_; }
    QString CardDriveText() const { return cardDriveText_; }

    // What the player uses. Records are numbered in the order shown: the table's rows as the
    // user sorted them, or the clips of the trips list through all trips.
    int RecordCount() const;
    int FocusedRecordIndex() const; // -1 when no record is focused
    void FocusRecord(int record);
    QString RecordPath(int record) const; // the value of colDir
    void SetRecordFandR(int record, const QString &text);
    int RecordOfPath(const QString &path) const; // -1 when not listed
    bool TripsShown() const { return tripsShown_; }
    // The trip and place in it of a record of the trips list; empty for the table's rows.
    std::optional<TripPlace> TripOfRecord(int record) const;
    TripList *Trips() const { return tripList_; }

    ClipTableModel *Model() const { return model_; }
    DriveMonitor *Monitor() const { return monitor_; }
    // True while a scan has not reached the table yet.
    bool ScanPending() const;
    // Runs the event loop until the rows of every scan started are in the table.
    void WaitForScan();
    // True while a scan is pending or "Info." cells still wait for their probe.
    bool ProbesPending() const;
    // Runs the event loop until every scan is in the table and every pending probe has
    // filled its cell (tools, tests, shutdown).
    void WaitForProbes();

signals:
    // The rows of the last scan started are in the table.
    void ScanFinished();
    // No scan is pending and the last pending "Info." cell has been filled.
    void ProbesFinished();
    // The records were put in another order (a sort, a regrouping, the other list shown).
    void RecordsReordered();
    // A clip of the trips list was double-clicked: the focused record should play.
    void RecordActivated();

private:
    void setupTable();
    void scanCategory(ClipCategory category);
    // The "All" scan of CardRoot; `afterScan` runs (guarded) once its rows are in the table.
    void runAllScan(std::function<void()> afterScan = {});
    void showRows(ClipScan &scan, bool replace);
    void focusFirstRecord();
    void showTrips(bool shown);
    void regroupTrips();

    QComboBox *cboDrive_;
    QRadioButton *chkAll_;
    QRadioButton *chkNormal_;
    QRadioButton *chkEvent_;
    QRadioButton *chkEmergency_;
    QTableView *grdFilesTV_;
    ClipTableModel *model_;
    QSortFilterProxyModel *proxy_;
    AsyncProber *prober_;
    ClipScanner *scanner_;
    DriveMonitor *monitor_;
    TripList *tripList_ = nullptr;
    bool tripsShown_ = false;
    QString scannedRoot_; // the card whose "All" scan came last: the card the table lists
    QString cardRoot_;
    QString cardDriveText_;
    bool selectingAll_ = false;
};

} // namespace rovana
