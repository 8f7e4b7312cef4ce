#include "library/ClipLibrary.h"
#include "library/ClipSortProxy.h"

#include "library/AsyncProber.h"
#include "library/CardDrives.h"
#include "library/ClipFolderScan.h"
#include "library/ClipScanner.h"
#include "library/ClipTexts.h"
#include "library/DriveMonitor.h"
#include "library/TripList.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/ProgramDir.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTreeView>

namespace rovana {
namespace {

const QString kSection = QStringLiteral("SDDRIVE");
const QString kDefaultKey = QStringLiteral("DEFAULT");
const QString kDriveTextKey = QStringLiteral("DRIVETEXT");

constexpr int kRowHeight = 23;
constexpr int kColumnWidths[ClipTableModel::ColumnCount] = {150, 153, 40, 74, 47, 100};

QStringList comboEntries(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

} // namespace

ClipLibrary::ClipLibrary(QComboBox *cboDrive, QRadioButton *chkAll, QRadioButton *chkNormal,
                         QRadioButton *chkEvent, QRadioButton *chkEmergency, QTableView *grdFilesTV,
                         QObject *parent)
    : QObject(parent), cboDrive_(cboDrive), chkAll_(chkAll), chkNormal_(chkNormal),
      chkEvent_(chkEvent), chkEmergency_(chkEmergency), grdFilesTV_(grdFilesTV),
      model_(new ClipTableModel(this)), proxy_(new ClipSortProxy(this)),
      prober_(new AsyncProber(this)), scanner_(new ClipScanner(this)),
      monitor_(new DriveMonitor(this))
{
    setupTable();

    cboDrive_->setEditable(false);
    cboDrive_->setInsertPolicy(QComboBox::NoInsert);
    // Only the user's choice runs the drive change; selections made here do not.
    connect(cboDrive_, &QComboBox::activated, this,
            [this] { GuardHandler([this] { cboDriveChange(); }); });

    const auto onChecked = [this](QRadioButton *button, void (ClipLibrary::*handler)()) {
        connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked && !selectingAll_)
                GuardHandler([this, handler] { (this->*handler)(); });
        });
    };
    onChecked(chkAll_, &ClipLibrary::chkAllClick);
    onChecked(chkNormal_, &ClipLibrary::chkNormalClick);
    onChecked(chkEvent_, &ClipLibrary::chkEventClick);
    onChecked(chkEmergency_, &ClipLibrary::chkEmergencyClick);

    connect(prober_, &AsyncProber::Probed, model_, &ClipTableModel::SetInfos);
    connect(prober_, &AsyncProber::Idle, this, [this] {
        if (scanner_->Busy())
            return;
        regroupTrips(); // the lengths are known now
        emit ProbesFinished();
    });
    connect(scanner_, &ClipScanner::Idle, this, [this] {
        regroupTrips();
        emit ScanFinished();
        if (!prober_->Busy())
            emit ProbesFinished();
    });
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, [this] {
        if (!tripsShown_)
            emit RecordsReordered();
    });

    connect(monitor_, &DriveMonitor::DriveAdded, this, [this](const QString &path) {
        GuardHandler([this, path] { LMDShellNotifyDriveAdd(path); });
    });
    connect(monitor_, &DriveMonitor::DriveRemoved, this, [this](const QString &path) {
        GuardHandler([this, path] { LMDShellNotifyDriveRemove(path); });
    });
}

ClipLibrary::~ClipLibrary() = default;

void ClipLibrary::setupTable()
{
    proxy_->setSourceModel(model_);
    proxy_->setSortRole(ClipTableModel::SortRole);
    grdFilesTV_->setModel(proxy_);
    grdFilesTV_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFilesTV_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFilesTV_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFilesTV_->setWordWrap(false);
    QHeaderView *rows = grdFilesTV_->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(kRowHeight);
    rows->setDefaultSectionSize(kRowHeight);
    rows->hide();
    QHeaderView *header = grdFilesTV_->horizontalHeader();
    header->setFixedHeight(kRowHeight);
    header->setStretchLastSection(false);
    for (int c = 0; c < ClipTableModel::ColumnCount; ++c)
        grdFilesTV_->setColumnWidth(c, kColumnWidths[c]);
    // The date column fits the widest date of the language (a Korean date is longer than
    // the English one); the file-name column gives up the room it takes.
    const QFontMetrics metrics = grdFilesTV_->fontMetrics();
    const QString widestDate = ClipDateTimeText(QDateTime(QDate(2024, 12, 28), QTime(22, 58, 58)));
    const int dateWidth =
        std::max(kColumnWidths[ClipTableModel::colDateTime],
                 metrics.horizontalAdvance(widestDate) + 2 * metrics.averageCharWidth());
    const int extra = dateWidth - kColumnWidths[ClipTableModel::colDateTime];
    grdFilesTV_->setColumnWidth(ClipTableModel::colDateTime, dateWidth);
    grdFilesTV_->setColumnWidth(ClipTableModel::colFileName,
                                std::max(100, kColumnWidths[ClipTableModel::colFileName] - extra));
    grdFilesTV_->setColumnHidden(ClipTableModel::colFandR, true);
    grdFilesTV_->setColumnHidden(ClipTableModel::colDir, true);
    QPalette palette = grdFilesTV_->palette();
    palette.setColor(QPalette::Text, Qt::white);
    grdFilesTV_->setPalette(palette);
    // Rows stay in scan order until the user clicks a header.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    grdFilesTV_->setSortingEnabled(true);
}

void ClipLibrary::SetTripsControls(QRadioButton *chkTrips, QTreeView *grdTripsTV)
{
    tripList_ = new TripList(grdTripsTV, this);
    grdTripsTV->hide();
    connect(tripList_, &TripList::ClipActivated, this, &ClipLibrary::RecordActivated);
    connect(chkTrips, &QRadioButton::toggled, this, [this](bool checked) {
        if (!checked)
            showTrips(false);
        else if (!selectingAll_)
            GuardHandler([this] { chkTripsClick(); });
    });
}

void ClipLibrary::chkTripsClick()
{
    showTrips(true);
    runAllScan();
}

void ClipLibrary::showTrips(bool shown)
{
    if (!tripList_ || shown == tripsShown_)
        return;
    tripsShown_ = shown;
    tripList_->View()->setVisible(shown);
    grdFilesTV_->setVisible(!shown);
    if (shown)
        regroupTrips();
    emit RecordsReordered();
}

void ClipLibrary::regroupTrips()
{
    if (!tripsShown_ || scanner_->Busy())
        return;
    tripList_->Regroup(model_->Records());
    if (tripList_->FocusedClip() < 0 && tripList_->ClipCount() > 0)
        tripList_->FocusClip(0);
    emit RecordsReordered();
}

void ClipLibrary::FillDriveList()
{
    cboDrive_->clear();
    for (const QString &root : ListLogicalDrives()) {
        try {
            if (!IsDriveReady(root))
                continue;
            if (QFileInfo(root + QStringLiteral("Normal")).isDir())
                cboDrive_->addItem(root);
        } catch (const std::exception &) {
            // A drive that fails its test is skipped; the next one is tried.
        }
    }
    cboDrive_->setCurrentIndex(cboDrive_->count() > 0 ? 0 : -1);
}

void ClipLibrary::ReadCardSettings()
{
    const QString listText = cboDrive_->currentText();
    if (ConfIniExists()) {
        const QString ini = ConfIniPath();
        cardRoot_ = DriveText(ReadString(ini, kSection, kDefaultKey, listText));
        cardDriveText_ = ReadString(ini, kSection, kDriveTextKey, listText);
        const QStringList entries = comboEntries(cboDrive_);
        if (FindDriveEntry(entries, cardRoot_) < 0) {
            // The remembered card is not among the card drives now (a folder left behind
            // by it may still be readable): its clips are not listed; the first present
            // card is, as on a first start. Nothing is written until the user chooses.
            cardRoot_ = listText;
            cboDrive_->setCurrentIndex(entries.isEmpty() ? -1 : 0);
        } else {
            cboDrive_->setCurrentIndex(FindDriveEntry(entries, cardDriveText_));
        }
    } else {
        cardRoot_ = listText;
        // A program folder that cannot be written is reported once; the card is still used.
        GuardHandler([this] {
            WriteString(ConfIniPath(), kSection, kDefaultKey, cardRoot_);
            WriteString(ConfIniPath(), kSection, kDriveTextKey, cardRoot_);
        });
    }
}

void ClipLibrary::ScanAtStartup()
{
    if (IsDriveReady(cardRoot_))
        chkAllClick();
}

void ClipLibrary::StartDriveMonitor()
{
    monitor_->Start();
}

void ClipLibrary::cboDriveChange()
{
    cardRoot_ = cboDrive_->currentText();
    if (!chkAll_->isChecked()) {
        // Checking "All" here must not start a scan of its own: this handler's scan is the
        // one that decides whether the drive is remembered.
        QScopedValueRollback<bool> quiet(selectingAll_, true);
        chkAll_->setChecked(true);
    }
    // The drive is remembered once its scan is in the table; a scan that fails or is
    // overtaken by another leaves the settings as they were.
    runAllScan([this, root = cardRoot_, text = cboDrive_->currentText()] {
        WriteString(ConfIniPath(), kSection, kDefaultKey, root);
        WriteString(ConfIniPath(), kSection, kDriveTextKey, text);
    });
}

void ClipLibrary::chkAllClick()
{
    runAllScan();
}

void ClipLibrary::chkNormalClick()
{
    scanCategory(ClipCategory::Normal);
}

void ClipLibrary::chkEventClick()
{
    scanCategory(ClipCategory::Event);
}

void ClipLibrary::chkEmergencyClick()
{
    scanCategory(ClipCategory::Emergency);
}

void ClipLibrary::runAllScan(std::function<void()> afterScan)
{
    // The "All" rows replace whatever the scans still under way would bring.
    scanner_->Cancel();
    if (cardRoot_ != scannedRoot_) {
        // Another card: the rows of the one listed must not stay while the new one is read.
        model_->Clear();
        scannedRoot_ = cardRoot_;
    }
    QStringList folders;
    for (const QString &folder : CategoryFolders(ClipCategory::All))
        folders << cardRoot_ + folder;
    scanner_->Start(folders, [this, afterScan = std::move(afterScan)](ClipScan &scan) {
        showRows(scan, true); // after an error, the rows listed until then
        if (!scan.failed && afterScan)
            GuardHandler(afterScan);
    });
}

void ClipLibrary::scanCategory(ClipCategory category)
{
    ScanClipFolder(cardRoot_ + CategoryFolder(category), false);
}

void ClipLibrary::ScanClipFolder(const QString &folder, bool append)
{
    scanner_->Start({folder}, [this, append](ClipScan &scan) {
        if (scan.found) // a missing folder leaves the table as it was
            showRows(scan, !append);
    });
}

void ClipLibrary::showRows(ClipScan &scan, bool replace)
{
    QVector<ProbeKey> toProbe;
    for (const ClipRecord &row : scan.rows) {
        if (!row.infoKnown)
            toProbe << ProbeKeyOf(row);
    }
    if (replace)
        model_->Reset(std::move(scan.rows));
    else
        model_->Append(scan.rows);
    for (const ProbeKey &key : toProbe)
        prober_->Request(key);
    focusFirstRecord();
    if (!tripsShown_)
        emit RecordsReordered(); // the playing clip may stand elsewhere in the new rows
}

void ClipLibrary::focusFirstRecord()
{
    // The trips list focuses its clip once regrouped.
    if (!tripsShown_ && proxy_->rowCount() > 0)
        FocusRecord(0);
}

void ClipLibrary::LMDShellNotifyDriveAdd(const QString &path)
{
    const QString drive = DriveText(path);
    if (!IsDriveReady(drive) || !QFileInfo(drive + QStringLiteral("Normal")).isDir())
        return;
    if (FindDriveEntryIgnoringCase(comboEntries(cboDrive_), drive) < 0)
        cboDrive_->addItem(drive);
    cboDrive_->setCurrentIndex(0);
    cboDriveChange();
}

void ClipLibrary::LMDShellNotifyDriveRemove(const QString &path)
{
    const QString drive = DriveText(path);
    const int entry = FindDriveEntryIgnoringCase(comboEntries(cboDrive_), drive);
    if (entry >= 0)
        cboDrive_->removeItem(entry);
    if (cboDrive_->count() == 0) {
        cboDrive_->setCurrentIndex(-1);
        scanner_->Cancel(); // a listing still under way must not bring the rows back
        scannedRoot_.clear();
        model_->Clear();
        return;
    }
    cboDrive_->setCurrentIndex(0);
    // The table must not keep listing the clips of a card that is gone: list the first
    // remaining card instead.
    if (!drive.isEmpty() && drive.compare(cardRoot_, Qt::CaseInsensitive) == 0)
        cboDriveChange();
}

int ClipLibrary::RecordCount() const
{
    return tripsShown_ ? tripList_->ClipCount() : proxy_->rowCount();
}

int ClipLibrary::FocusedRecordIndex() const
{
    if (tripsShown_)
        return tripList_->FocusedClip();
    const QModelIndex current = grdFilesTV_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ClipLibrary::FocusRecord(int record)
{
    if (tripsShown_) {
        tripList_->FocusClip(record);
        return;
    }
    if (record < 0 || record >= proxy_->rowCount())
        return;
    const QModelIndex cell = proxy_->index(record, 0);
    grdFilesTV_->setCurrentIndex(cell);
    grdFilesTV_->scrollTo(cell);
}

QString ClipLibrary::RecordPath(int record) const
{
    if (tripsShown_)
        return tripList_->ClipPath(record);
    if (record < 0 || record >= proxy_->rowCount())
        return {};
    return model_->Record(proxy_->mapToSource(proxy_->index(record, 0)).row()).path;
}

std::optional<TripPlace> ClipLibrary::TripOfRecord(int record) const
{
    if (!tripsShown_)
        return std::nullopt;
    return tripList_->PlaceOf(record);
}

int ClipLibrary::RecordOfPath(const QString &path) const
{
    if (tripsShown_)
        return tripList_->ClipOfPath(path);
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->Record(row).path == path)
            return proxy_->mapFromSource(model_->index(row, 0)).row();
    }
    return -1;
}

void ClipLibrary::SetRecordFandR(int record, const QString &text)
{
    const QString path = RecordPath(record);
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->Record(row).path == path)
            model_->SetFandR(row, text);
    }
}

bool ClipLibrary::ScanPending() const
{
    return scanner_->Busy();
}

void ClipLibrary::WaitForScan()
{
    scanner_->WaitForDone();
}

bool ClipLibrary::ProbesPending() const
{
    return scanner_->Busy() || prober_->Busy();
}

void ClipLibrary::WaitForProbes()
{
    // A scan coming back may request probes.
    while (ProbesPending()) {
        scanner_->WaitForDone();
        prober_->WaitForDone();
    }
}

} // namespace rovana
