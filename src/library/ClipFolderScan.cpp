/*
 * Builds clip lists for a card. Folder listings come from ClipRowCache. FillInfo fills each
 * record's info and length either from the shared probe cache or by probing on a local thread
 * pool.
 */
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
    // A local pool, so waitForDone waits only for these probes. Each task writes to its own record
    // through a pointer, which stays valid because the vector is not resized before the wait ends.
    QThreadPool pool;
    for (ClipRecord &record : records) {
        if (record.infoKnown)
            continue;
        // A cache hit fills the record at once, with no task.
        if (auto known = ProbeCache::Shared().Find(ProbeKeyOf(record))) {
            record.info = known->info;
            record.lengthMs = known->lengthMs;
            record.infoKnown = true;
            continue;
        }
        ClipRecord *target = &record;
        pool.start([target] {
            const ProbeAnswer answer = ProbeClipCached(ProbeKeyOf(*target));
            target->info = answer.info;
            target->lengthMs = answer.lengthMs;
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
