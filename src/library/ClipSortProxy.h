#pragma once
#include <QSortFilterProxyModel>

namespace rovana {

// The clip table's sorting: texts (file names, folders) in natural order with letter case
// ignored; dates and sizes by the values the model gives for sorting.
class ClipSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};

} // namespace rovana
