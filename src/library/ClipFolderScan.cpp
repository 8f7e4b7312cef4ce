#include "library/ClipFolderScan.h"

#include "library/ClipRowCache.h"

#include <QThreadPool>

namespace rovana {

QVector<ClipRecord> ListClipFolder(const QString &folder, bool *found)
{
    return ClipRowCache::ListOnce(folder, found);
}

ProbeKey ProbeKeyOf(const ClipRecord &record)
{
    return {record.path, record.size, record.fileTimeMs};
}

void FillInfo(QVector<ClipRecord> &records)
{
    QThreadPool pool;
    for (ClipRecord &record : records) {
        if (record.infoKnown)
            continue;
        if (auto known = ProbeCache::Shared().Find(ProbeKeyOf(record))) {
            record.info = *known;
            record.infoKnown = true;
            continue;
        }
        ClipRecord *target = &record;
        pool.start([target] {
            target->info = ProbeResolutionCached(ProbeKeyOf(*target));
            target->infoKnown = true;
        });
    }
    pool.waitForDone();
}

QVector<ClipRecord> ListClipCatalogue(const QString &cardRoot, ClipCategory category)
{
    QVector<ClipRecord> rows;
    for (const QString &folder : CategoryFolders(category))
        rows += ListClipFolder(cardRoot + folder);
    FillInfo(rows);
    return rows;
}

} // namespace rovana
