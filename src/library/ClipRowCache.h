#pragma once
#include "library/ClipRecord.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

namespace rovana {

// Folder listings that remember their rows, so a rescan of an unchanged card costs one
// directory read and one stat per clip: a file whose size and modification time are
// unchanged keeps its row (texts and known "Info." value included), and a folder that
// returns the same names in the same order keeps its sorted order.
//
// Rows and order are exactly those of ListClipFolder. Not thread-safe: one thread at a time.
class ClipRowCache
{
public:
    // ListClipFolder through the cache; rows also carry the "Info." values already known
    // (from this cache or the shared ProbeCache).
    QVector<ClipRecord> ListFolder(const QString &folder, bool *found = nullptr);
    void Clear() { folders_.clear(); }

    // ListClipFolder itself: a listing that remembers nothing and fills no "Info." value.
    static QVector<ClipRecord> ListOnce(const QString &folder, bool *found = nullptr);

private:
    struct CachedRow
    {
        ClipRecord row;
        quint32 seen = 0; // the listing that last met the file
    };
    struct Folder
    {
        QHash<QByteArray, CachedRow> rows; // by the file name as the directory returns it
        QVector<QByteArray> readOrder;     // clip names in directory order, last listing
        QVector<int> sortedOrder;          // indexes into readOrder, in listing order
        quint32 listing = 0;
    };

    static QVector<ClipRecord> list(const QString &folder, bool *found, Folder *memo);

    QHash<QString, Folder> folders_;
};

} // namespace rovana
