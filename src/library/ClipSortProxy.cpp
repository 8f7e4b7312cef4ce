/*
 * Orders cells by their sortRole values: two texts go through NaturalCompare, and any other pair,
 * such as dates, sizes or mixed types, goes through the base comparison.
 */
#include "library/ClipSortProxy.h"

#include "library/NaturalOrder.h"

namespace rovana {

bool ClipSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = left.data(sortRole()), b = right.data(sortRole());
    if (a.userType() == QMetaType::QString && b.userType() == QMetaType::QString)
        return NaturalCompare(a.toString(), b.toString()) < 0;
    return QSortFilterProxyModel::lessThan(left, right);
}

} // namespace rovana
