/*
 * Builds a normal sample card, then damages chosen files on it in known ways and reports their
 * paths through DamagedCardFiles. The damage is a clip cut in half, a clip emptied, a clip whose
 * index is hidden, a clip cut inside its G-sensor data, a shortened settings file and a folder
 * with no permissions. It also adds a FIFO, a link to it, a folder named like a clip, and a clip
 * whose name is not UTF-8. The hostile files are made before any damage, because the odd-named
 * clip is a copy of the first Normal clip while that clip is still whole.
 */
#include "make_sample_card/DamagedCard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rovana::sample {

namespace {

QStringList ClipsIn(const QString &root, const char *folder)
{
    const QDir dir(QDir(root).filePath(folder));
    QStringList out;
    // Only plain files ending in .avi are listed, sorted by name, which for these names is
    // start-time order.
    for (const QString &name : dir.entryList({"*.avi"}, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

bool Truncate(const QString &path, qint64 size, QString *error)
{
    QFile f(path);
    // QFile::resize works by path on a closed file and cuts it to size bytes.
    if (!f.resize(size)) {
        *error = "cannot cut " + path + ": " + f.errorString();
        return false;
    }
    return true;
}

// Renames the AVI index chunk to JUNK: its bytes stay, but readers no longer see an index.
bool DropIndex(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) {
        *error = "cannot open " + path;
        return false;
    }
    const QByteArray all = f.readAll();
    // The last occurrence is taken, since the same four bytes could also appear earlier inside the
    // clip's data.
    const qsizetype at = all.lastIndexOf("idx1");
    // Only the four tag bytes are overwritten. The size field stays, so the chunk can still be
    // stepped over as JUNK.
    if (at < 0 || !f.seek(at) || f.write("JUNK", 4) != 4) {
        *error = "no index chunk to drop in " + path;
        return false;
    }
    return true;
}

// Cuts the file inside the data of its G-sensor chunk (the chunk after the "gsea" anchor),
// so the chunk's size field promises more than the file holds.
bool CutTelemetry(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = "cannot open " + path;
        return false;
    }
    const QByteArray all = f.readAll();
    f.close();
    // The G-sensor chunk is looked for after the last "gsea" anchor.
    const qsizetype anchor = all.lastIndexOf("gsea");
    const qsizetype chunk = anchor < 0 ? -1 : all.indexOf("gsen", anchor);
    if (chunk < 0 || chunk + 8 > all.size()) {
        *error = "no G-sensor chunk in " + path;
        return false;
    }
    // Cuts halfway into everything after the chunk's 8-byte header. With "gsen" at 1000 in a
    // 1200-byte file, that is 192 bytes, so the file ends at 1104.
    const qsizetype data = all.size() - (chunk + 8);
    return Truncate(path, chunk + 8 + data / 2, error);
}

// Special files named like clips and a clip named with bytes that are not UTF-8 (made
// through the system calls: Qt's file names cannot hold such bytes).
bool AddHostileFiles(const QString &root, const QString &intactClip, DamagedCardFiles *f,
                     QString *error)
{
    f->fifoClip = QDir(root).filePath("Normal/fifo.avi");
    f->linkToFifo = QDir(root).filePath("Normal/link-to-fifo.avi");
    f->folderClip = QDir(root).filePath("Event/folder.avi");
    // The raw bytes are added after encodeName, so the name never passes through a QString.
    f->oddNamedClip = QFile::encodeName(QDir(root).filePath("Normal/")) + "\xff\xfe.avi";
    const QByteArray fifo = QFile::encodeName(f->fifoClip);
    // The link target is relative, so it resolves inside Normal/, next to the FIFO.
    if (::mkfifo(fifo.constData(), 0644) != 0 ||
        ::symlink("fifo.avi", QFile::encodeName(f->linkToFifo).constData()) != 0 ||
        ::mkdir(QFile::encodeName(f->folderClip).constData(), 0755) != 0) {
        *error = "cannot make the special files under " + root;
        return false;
    }
    QFile source(intactClip);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = "cannot read " + intactClip;
        return false;
    }
    const QByteArray bytes = source.readAll();
    // O_EXCL refuses an existing file, so a second run on the same root fails instead of
    // overwriting it.
    const int fd = ::open(f->oddNamedClip.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    const bool written =
        fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    if (fd >= 0)
        ::close(fd);
    if (!written) {
        *error = "cannot write the clip with an undecodable name under " + root;
        return false;
    }
    return true;
}

} // namespace

bool BuildDamagedCard(CardOptions options, DamagedCardFiles *files, QString *error)
{
    // At least two clips per folder are needed, since two Normal clips and two Event clips get
    // damaged.
    options.clips = std::max(options.clips, 2);
    CardBuilder builder(options);
    if (!builder.build()) {
        *error = builder.error();
        return false;
    }
    const QString root = options.root;
    const QStringList normal = ClipsIn(root, "Normal");
    const QStringList event = ClipsIn(root, "Event");
    // With driveClips set, the layout differs, and Event may hold fewer than two clips.
    if (normal.size() < 2 || event.size() < 2) {
        *error = "the card has too few clips to damage";
        return false;
    }
    DamagedCardFiles f;
    f.cutAtHalf = normal[0];
    f.zeroBytes = normal[1];
    f.indexMissing = event[0];
    f.telemetryCut = event[1];
    f.shortSettings = QDir(root).filePath("__system_ini.cfg");
    f.unreadableFolder = QDir(root).filePath("Emergency");

    // This must run before the truncation below, while cutAtHalf is still a whole clip to copy.
    if (!AddHostileFiles(root, f.cutAtHalf, &f, error))
        return false;
    // The chain stops at the first failed step, with that step's reason already in error.
    if (!Truncate(f.cutAtHalf, QFileInfo(f.cutAtHalf).size() / 2, error) ||
        !Truncate(f.zeroBytes, 0, error) || !DropIndex(f.indexMissing, error) ||
        !CutTelemetry(f.telemetryCut, error) || !Truncate(f.shortSettings, 10, error))
        return false;
    // Mode 0 removes read, write and search rights on the Emergency folder for every user.
    if (::chmod(QFile::encodeName(f.unreadableFolder).constData(), 0) != 0) {
        *error = "cannot take the permissions of " + f.unreadableFolder;
        return false;
    }
    // files may be null when the caller only wants the card.
    if (files)
        *files = f;
    return true;
}

} // namespace rovana::sample
