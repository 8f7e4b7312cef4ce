/*
 * Replaces a file in one step. WriteFileWhole first deletes temporaries left in the target's
 * folder by earlier interrupted writes. It then creates a uniquely named sibling temp file, copies
 * the old permissions, writes and fsyncs the data, and renames the temp file over the target. An
 * installed WriteFault runs just before the rename and can cancel it. Temp names are the target
 * plus ".rovana-tmp-" and six letters or digits, the pattern IsWriteLeftoverName recognises.
 */
#include "platform/WholeFile.h"

#include "platform/FileNameBytes.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rovana {
namespace {

constexpr char kTempMark[] = ".rovana-tmp-";
constexpr int kTempMarkLength = sizeof kTempMark - 1;
constexpr int kRandomLength = 6; // mkstemp's XXXXXX

WriteFault &fault()
{
    static WriteFault f;
    return f;
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder part of a path in bytes, "." for a bare name.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    // Examples: "/x" gives "/", "a/b/c" gives "a/b", and "name" gives ".".
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

void removeLeftovers(const QByteArray &folder)
{
    DIR *dir = opendir(folder.constData());
    if (!dir)
        return;
    const int fd = dirfd(dir);
    // Any leftover in the folder is removed, not only those of this target. unlinkat works
    // relative to the open folder, so names need no path joined on, and failures are ignored.
    while (const dirent *entry = readdir(dir)) {
        if (IsWriteLeftoverName(
                QByteArray::fromRawData(entry->d_name, qsizetype(std::strlen(entry->d_name)))))
            ::unlinkat(fd, entry->d_name, 0);
    }
    closedir(dir);
}

// Creates "<target>.rovana-tmp-XXXXXX" with a fresh random suffix; the descriptor, or -1.
int createTemp(const QByteArray &target, QByteArray *temp)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // O_EXCL makes the open fail with EEXIST when the name is taken. Only that case retries, up to
    // 100 times; any other failure returns -1 with errno left for the caller.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(kRandomLength, 'x');
        for (char &c : suffix)
            c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        *temp = target + kTempMark + suffix;
        const int fd = ::open(temp->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        // An interrupted write is retried. A write of zero bytes counts as failure so the loop
        // cannot spin forever.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

void SetWriteFault(WriteFault f)
{
    fault() = std::move(f);
}

bool IsWriteLeftoverName(const QByteArray &name)
{
    // Example: "conf.ini.rovana-tmp-a1B2c3" is 26 long, so mark = 26 - 6 - 12 = 8, where the mark
    // begins. mark < 1 rejects a name made of the mark and suffix alone.
    const qsizetype mark = name.size() - kRandomLength - kTempMarkLength;
    if (mark < 1 || name.mid(mark, kTempMarkLength) != kTempMark)
        return false;
    for (qsizetype i = name.size() - kRandomLength; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool WriteFileWhole(const QString &path, const QByteArray &data, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QByteArray target = PathToBytes(path);
    removeLeftovers(folderOf(target));

    QByteArray temp;
    const int fd = createTemp(target, &temp);
    if (fd < 0)
        return fail(systemText(errno));
    // A replaced file keeps its permissions; a new one gets what the umask leaves of 0666.
    struct stat old;
    // When the target does not exist, stat fails and the temp file keeps its creation mode.
    if (::stat(target.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    // A full card refuses the data or its flush: the old file stays, the temporary one goes.
    if (!writeAll(fd, data) || ::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        ::unlink(temp.constData());
        // When errno holds 0 after the failure, EIO is reported instead.
        return fail(systemText(e == 0 ? EIO : e));
    }
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(temp.constData());
        return fail(systemText(e));
    }
    // A fault that returns false stands for an interruption before the rename: the temp file goes
    // and the target stays untouched.
    if (fault() && !fault()(path)) {
        ::unlink(temp.constData());
        return fail(QStringLiteral("Write interrupted"));
    }
    // The temp file sits beside the target, so the rename stays within one folder and readers see
    // either the old content or the new, never a partial file.
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int e = errno;
        ::unlink(temp.constData());
        return fail(systemText(e));
    }
    return true;
}

} // namespace rovana
