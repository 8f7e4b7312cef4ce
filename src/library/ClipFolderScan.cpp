#include "library/ClipFolderScan.h"

#include "library/ClipTexts.h"

#include <QFile>
#include <QThreadPool>
#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace rovana {
namespace {

struct Entry
{
    QString name;
    qint64 size;
    qint64 modifiedMs;
};

bool lessByName(const Entry &a, const Entry &b)
{
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
}

ClipRecord recordOf(const QString &folder, const Entry &e)
{
    ClipRecord r;
    r.fileName = e.name;
    r.fileTimeMs = e.modifiedMs;
    r.modified = EvenSecondTime(QDateTime::fromMSecsSinceEpoch(e.modifiedMs));
    r.dateText = ClipDateTimeText(r.modified);
    r.size = e.size;
    r.sizeText = ClipSizeText(r.size);
    r.path = folder + r.fileName;
    return r;
}

} // namespace

QVector<ClipRecord> ListClipFolder(const QString &folder, bool *found)
{
    // One directory read and one stat per clip: a rescan of a large card costs little more
    // than the kernel's own lookups (QDir would stat every entry several times).
    QVector<ClipRecord> out;
    if (found)
        *found = false;
    if (folder.isEmpty())
        return out;
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return out;
    if (found)
        *found = true;
    const int fd = dirfd(dir);
    QVector<Entry> avi, mp4;
    while (const dirent *entry = readdir(dir)) {
        // Names starting with "." are hidden files; sockets, devices and folders are no clips.
        if (entry->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        QVector<Entry> *group = name.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive) ? &avi
                                : name.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive)
                                    ? &mp4
                                    : nullptr;
        if (!group)
            continue;
        struct stat st;
        if (fstatat(fd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        group->append({name, qint64(st.st_size), ms});
    }
    closedir(dir);
    std::sort(avi.begin(), avi.end(), lessByName);
    std::sort(mp4.begin(), mp4.end(), lessByName);
    out.reserve(avi.size() + mp4.size());
    for (const Entry &e : avi)
        out << recordOf(folder, e);
    for (const Entry &e : mp4)
        out << recordOf(folder, e);
    return out;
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
