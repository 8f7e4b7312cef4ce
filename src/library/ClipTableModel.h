#pragma once
#include "library/ClipRecord.h"
#include "library/ProbeCache.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVector>

namespace rovana {

// The clip table's records in scan order, as six text columns. Qt::DisplayRole is the
// cell's text; ClipTableModel::SortRole is the value the column sorts by (sizes as numbers,
// dates as moments).
class ClipTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { colFileName, colDateTime, colResol, colDuration, colFandR, colDir, ColumnCount };
    static constexpr int SortRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void Clear();
    // Replaces every record at once (one model reset).
    void Reset(QVector<ClipRecord> records);
    void Append(const QVector<ClipRecord> &records);
    const ClipRecord &Record(int i) const { return records_[i]; }
    const QVector<ClipRecord> &Records() const { return records_; }
    // Fills the "Info." cell (and the length) of every record of that file.
    void SetInfo(const ProbeKey &key, const QString &info);
    void SetInfos(const QVector<ProbeResult> &results);
    void SetFandR(int record, const QString &text);

private:
    // Sets the cell without telling the views; returns whether it changed.
    bool setInfo(int row, const ProbeResult &result);
    // Rows by path, built when the first probe answer needs it: a rescan of a card whose
    // answers are all known never pays for it.
    void indexRows();

    QVector<ClipRecord> records_;
    QMultiHash<QString, int> rowsByPath_;
    int indexedRows_ = 0; // records_[0, indexedRows_) are in rowsByPath_
};

} // namespace rovana
