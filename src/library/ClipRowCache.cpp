/*
 * Lists one clip folder with a single directory read and one stat per entry, keeping only regular
 * ".avi" and ".mp4" files. When a Folder memo is passed, each row is kept under its raw name bytes
 * and rebuilt only when size or modification time changed; rows not met by this listing are then
 * dropped, and the sorted order is reused when the names return in the same directory order. Rows
 * still lacking an "Info." value take one from the shared ProbeCache.
 */
#include "library/ClipRowCache.h"

#include "library/ClipFolderScan.h"
#include "library/ClipKind.h"
#include "library/ClipTexts.h"
#include "library/ProbeCache.h"
#include "platform/FileNameBytes.h"

#include <QFile>
#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

namespace rovana {
namespace {

ClipRecord recordOf(const QString &folder, const char *name, const struct stat &st)
{
    ClipRecord r;
    r.fileName = PathFromBytes(QByteArray(name));
    // Milliseconds since the epoch, with nanoseconds below a millisecond dropped: 5 s and 2 500
    // 000 ns give 5002.
    r.fileTimeMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    r.modified = EvenSecondTime(QDateTime::fromMSecsSinceEpoch(r.fileTimeMs));
    r.dateText = ClipDateTimeText(r.modified);
    r.size = qint64(st.st_size);
    r.sizeText = ClipSizeText(r.size);
    r.path = folder + r.fileName;
    return r;
}

bool sameFile(const ClipRecord &r, const struct stat &st)
{
    // Compares the same millisecond value that recordOf stores, so a change finer than a
    // millisecond with the same size keeps the old row.
    return r.size == qint64(st.st_size) &&
           r.fileTimeMs == qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

void takeKnownInfo(ClipRecord &r)
{
    if (r.infoKnown)
        return;
    // Only rows without a known value ask the cache; a row that already has one keeps it.
    if (auto known = ProbeCache::Shared().Find(ProbeKeyOf(r))) {
        r.info = known->info;
        r.lengthMs = known->lengthMs;
        r.infoKnown = true;
    }
}

} // namespace

QVector<ClipRecord> ClipRowCache::ListOnce(const QString &folder, bool *found)
{
    return list(folder, found, nullptr);
}

QVector<ClipRecord> ClipRowCache::ListFolder(const QString &folder, bool *found)
{
    bool exists = false;
    // operator[] creates an empty memo for a new folder; it is removed again below when the folder
    // cannot be opened.
    Folder &memo = folders_[folder];
    QVector<ClipRecord> rows = list(folder, &exists, &memo);
    if (!exists)
        folders_.remove(folder);
    if (found)
        *found = exists;
    return rows;
}

QVector<ClipRecord> ClipRowCache::list(const QString &folder, bool *found, Folder *memo)
{
    // One directory read and one stat per clip (QDir would stat every entry several times).
    if (found)
        *found = false;
    if (folder.isEmpty())
        return {};
    DIR *dir = opendir(PathToBytes(folder).constData());
    if (!dir)
        return {};
    if (found)
        *found = true;
    const int fd = dirfd(dir);
    // Each memo listing gets a new stamp; rows whose `seen` differs afterwards were not met this
    // time.
    const quint32 listing = memo ? ++memo->listing : 0;
    int kept = 0;

    // The clips in directory order, then their listing order.
    QVector<ClipRecord> clips;
    QVector<QByteArray> names;
    QVector<ClipKind> kinds;
    if (memo) {
        clips.reserve(memo->readOrder.size());
        names.reserve(memo->readOrder.size());
        kinds.reserve(memo->readOrder.size());
    }
    while (const dirent *entry = readdir(dir)) {
        // Names starting with "." are hidden files; sockets, devices and folders are no clips.
        if (entry->d_name[0] == '.')
            continue;
        const size_t length = std::strlen(entry->d_name);
        const ClipKind kind = ClipKindOfName(std::string_view(entry->d_name, length));
        if (kind == ClipKind::Other)
            continue;
        struct stat st;
        if (fstatat(fd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        kinds << kind;
        if (!memo) {
            clips << recordOf(folder, entry->d_name, st);
            continue;
        }
        // The lookup borrows d_name without copying; the stored key is a real copy, since readdir
        // may reuse that buffer.
        auto it = memo->rows.find(QByteArray::fromRawData(entry->d_name, qsizetype(length)));
        if (it == memo->rows.end()) {
            it = memo->rows.insert(QByteArray(entry->d_name, qsizetype(length)),
                                   {recordOf(folder, entry->d_name, st), 0});
        } else if (!sameFile(it->row, st)) {
            it->row = recordOf(folder, entry->d_name, st);
        }
        it->seen = listing;
        // A directory returns each name once, so kept equals the row count exactly when no cached
        // file went away.
        ++kept;
        takeKnownInfo(it->row);
        clips << it->row;
        names << it.key();
    }
    closedir(dir);

    if (memo && kept != memo->rows.size())
        memo->rows.removeIf([listing](const auto &it) { return it.value().seen != listing; });

    QVector<int> order;
    // Same names in the same order mean the same indexes into clips, so the stored order still
    // applies.
    if (memo && names == memo->readOrder) {
        order = memo->sortedOrder;
    } else {
        // Every ".avi" file, then every ".mp4" file, each group by name.
        QVector<int> avi, mp4;
        for (int i = 0; i < clips.size(); ++i)
            (kinds[i] == ClipKind::Avi ? avi : mp4) << i;
        const auto byName = [&clips](int a, int b) {
            return clips[a].fileName.compare(clips[b].fileName, Qt::CaseInsensitive) < 0;
        };
        std::sort(avi.begin(), avi.end(), byName);
        std::sort(mp4.begin(), mp4.end(), byName);
        order = avi + mp4;
        if (memo) {
            memo->readOrder = names;
            memo->sortedOrder = order;
        }
    }
    QVector<ClipRecord> out;
    out.reserve(order.size());
    // Moving out of the local copies leaves the memo's rows intact.
    for (int i : order)
        out << std::move(clips[i]);
    return out;
}

} // namespace rovana
