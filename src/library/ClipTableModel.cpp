/*
 * Holds the clip rows in one vector and serves them to views as a six-column table, taking display
 * text and sort values from the same record. Rows are replaced at once with Reset or grown with
 * Append. Probe answers arrive through SetInfos, which finds rows by path in a multi-hash that is
 * filled lazily from indexedRows_ onward. One dataChanged covers the span of rows changed. Reset
 * empties that index, so it is rebuilt from row 0 after each reset.
 */
#include "library/ClipTableModel.h"

#include "library/ClipFolderScan.h"
#include "platform/FileNameBytes.h"

#include <QCoreApplication>

#include <algorithm>

namespace rovana {
namespace {

struct ColumnLook
{
    const char *caption;
    Qt::Alignment alignment;
};

// Indexed by Column, so the order here must match the enum; headerData translates each caption in
// the rovana::ClipTableModel context.
const ColumnLook kColumns[ClipTableModel::ColumnCount] = {
    {QT_TRANSLATE_NOOP("rovana::ClipTableModel", "File Name"), Qt::AlignLeft | Qt::AlignVCenter},
    {QT_TRANSLATE_NOOP("rovana::ClipTableModel", "Date Time"), Qt::AlignCenter},
    {QT_TRANSLATE_NOOP("rovana::ClipTableModel", "Info."), Qt::AlignCenter},
    {QT_TRANSLATE_NOOP("rovana::ClipTableModel", "Size"), Qt::AlignRight | Qt::AlignVCenter},
    {"F / R", Qt::AlignCenter},
    {"경로", Qt::AlignLeft | Qt::AlignVCenter},
};

} // namespace

int ClipTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(records_.size());
}

int ClipTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ClipTableModel::data(const QModelIndex &index, int role) const
{
    // A row beyond records_ gives an empty value.
    if (!index.isValid() || index.row() >= records_.size())
        return {};
    const ClipRecord &r = records_[index.row()];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kColumns[index.column()].alignment);
    // Only display text and SortRole carry values; every other role gives an empty value.
    if (role != Qt::DisplayRole && role != SortRole)
        return {};
    const bool sort = role == SortRole;
    switch (index.column()) {
    case colFileName:
        // Sorting uses the raw file name, while the view shows it through DisplayPath.
        return sort ? r.fileName : DisplayPath(r.fileName);
    case colDateTime:
        // Sorting by the QDateTime orders cells by moment, not by the locale's date text.
        return sort ? QVariant(r.modified) : QVariant(r.dateText);
    case colResol:
        // The same value serves both roles here and for the F / R column.
        return r.info;
    case colDuration:
        // Sorts by r.size rather than sizeText: text order puts "1,000 k" before "900 k", because
        // the first digit run 1 is smaller than 900.
        return sort ? QVariant(r.size) : QVariant(r.sizeText);
    case colFandR:
        return r.fandR;
    case colDir:
        return sort ? r.path : DisplayPath(r.path);
    }
    return {};
}

QVariant ClipTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QCoreApplication::translate("rovana::ClipTableModel", kColumns[section].caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kColumns[section].alignment);
    return {};
}

Qt::ItemFlags ClipTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // never editable
}

void ClipTableModel::Clear()
{
    // An empty model skips the reset, so views keep their state and receive no reset signals.
    if (records_.isEmpty())
        return;
    Reset({});
}

void ClipTableModel::Reset(QVector<ClipRecord> records)
{
    beginResetModel();
    records_ = std::move(records);
    // The path index is emptied inside the reset, so no lookup can map a path to a row number of
    // the old records.
    rowsByPath_.clear();
    indexedRows_ = 0;
    endResetModel();
}

void ClipTableModel::Append(const QVector<ClipRecord> &records)
{
    if (records.isEmpty())
        return;
    const int first = int(records_.size());
    // The path index is left as it is; indexRows adds these rows from indexedRows_ onward when the
    // next probe answers arrive.
    beginInsertRows({}, first, first + int(records.size()) - 1);
    records_ += records;
    endInsertRows();
}

void ClipTableModel::indexRows()
{
    // Adds only rows not yet indexed, so calls after the first cost nothing until rows are
    // appended. A path found in several rows gets one entry per row.
    for (; indexedRows_ < records_.size(); ++indexedRows_)
        rowsByPath_.insert(records_[indexedRows_].path, indexedRows_);
}

bool ClipTableModel::setInfo(int row, const ProbeResult &result)
{
    ClipRecord &r = records_[row];
    // An answer for another file state, whose key no longer matches the record, is dropped. An
    // answer equal to what the row already holds reports no change, so no repaint follows.
    if (ProbeKeyOf(r) != result.key ||
        (r.infoKnown && r.info == result.info && r.lengthMs == result.lengthMs))
        return false;
    r.info = result.info;
    r.lengthMs = result.lengthMs;
    r.infoKnown = true;
    return true;
}

void ClipTableModel::SetInfo(const ProbeKey &key, const QString &info)
{
    SetInfos({{key, info}});
}

void ClipTableModel::SetInfos(const QVector<ProbeResult> &results)
{
    indexRows();
    // One change notice for the span of rows touched, not one per cell.
    int first = int(records_.size()), last = -1;
    for (const ProbeResult &result : results) {
        // QMultiHash keeps equal keys together, so walking from constFind while the key still
        // matches visits every row of that path.
        for (auto it = rowsByPath_.constFind(result.key.path);
             it != rowsByPath_.cend() && it.key() == result.key.path; ++it) {
            if (setInfo(it.value(), result)) {
                first = std::min(first, it.value());
                last = std::max(last, it.value());
            }
        }
    }
    // last stays -1 when no row changed, so no signal goes out. Changes in rows 3 and 9 give one
    // notice for rows 3 to 9 of the Info. column, unchanged rows between them included.
    if (last >= 0)
        emit dataChanged(index(first, colResol), index(last, colResol));
}

void ClipTableModel::SetFandR(int record, const QString &text)
{
    // Record numbers out of range are ignored without a signal.
    if (record < 0 || record >= records_.size())
        return;
    records_[record].fandR = text;
    const QModelIndex cell = index(record, colFandR);
    emit dataChanged(cell, cell);
}

} // namespace rovana
