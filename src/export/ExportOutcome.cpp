/*
 * Judges one export by what ends up on disk and words its failure. ExportFiles is built before the
 * tool starts, either choosing a hidden partial name or noting the pictures already present. After
 * the run, commit() checks the files and puts them in place, and discard() removes only what this
 * export produced. The free functions read the tool's captured output and the target disk to pick
 * a reason, preferring system error texts over the last log line and the exit status.
 */
#include "export/ExportOutcome.h"

#include "export/ConsoleOutput.h"
#include "export/ExportMedia.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStorageInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rovana {

ExportFiles ExportFiles::SingleFile(const QString &target)
{
    ExportFiles f;
    f.kind_ = Kind::Single;
    f.target_ = target;
    const QFileInfo info(target);
    // The partial file sits in the target's own folder, so rename(2) can move it in one step,
    // which it cannot do across file systems; /out/Rear.avi gives /out/.Rear.avi.partial.
    f.partial_ =
        info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".partial"));
    return f;
}

ExportFiles ExportFiles::NumberedPictures(const QString &folder, const QString &prefix,
                                          const QString &suffix)
{
    ExportFiles f;
    f.kind_ = Kind::Pictures;
    f.folder_ = folder;
    f.prefix_ = prefix;
    f.suffix_ = suffix;
    // Each picture already there is recorded with its modification time. One that is later
    // rewritten shows a different time and then counts as written by this export.
    for (const QString &name : f.matching())
        f.before_.insert(name, QFileInfo(QDir(folder).filePath(name)).lastModified());
    return f;
}

QString ExportFiles::folder() const
{
    return kind_ == Kind::Pictures ? folder_ : QFileInfo(target_).absolutePath();
}

QStringList ExportFiles::matching() const
{
    // Matches the prefix, at least three digits, then the suffix, with both parts escaped. For
    // FRONT_A1_ and .bmp, FRONT_A1_001.bmp and FRONT_A1_1000.bmp match, but FRONT_A1_01.bmp does
    // not.
    const QRegularExpression form(
        QStringLiteral("^%1\\d{3,}%2$")
            .arg(QRegularExpression::escape(prefix_), QRegularExpression::escape(suffix_)));
    QStringList names;
    for (const QString &name : QDir(folder_).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (form.match(name).hasMatch())
            names << name;
    }
    return names;
}

QStringList ExportFiles::writtenPictures() const
{
    QStringList written;
    for (const QString &name : matching()) {
        const auto it = before_.find(name);
        if (it == before_.end() || *it != QFileInfo(QDir(folder_).filePath(name)).lastModified())
            written << name;
    }
    return written;
}

QString ExportFiles::commit()
{
    if (kind_ == Kind::Pictures) {
        const QStringList written = writtenPictures();
        if (written.isEmpty())
            return QStringLiteral("the tool wrote no pictures");
        // Only the first written picture in name order is checked; a size that cannot be read
        // means it is not a usable image.
        QImageReader first(QDir(folder_).filePath(written.first()));
        if (first.size().isEmpty())
            return QStringLiteral("%1 holds no picture").arg(written.first());
        return {};
    }
    if (!QFileInfo::exists(partial_))
        return QStringLiteral("the tool wrote no file");
    // A file that exists but has no video packet with data is refused, so an empty container never
    // replaces the target.
    if (!HoldsPictures(partial_))
        return QStringLiteral("the tool wrote a file without pictures");
    // rename(2) replaces an earlier file of that name in one step.
    if (std::rename(QFile::encodeName(partial_).constData(),
                    QFile::encodeName(target_).constData()) != 0)
        return QStringLiteral("%1 could not be put in place: %2")
            .arg(target_, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

void ExportFiles::discard()
{
    if (kind_ == Kind::Single) {
        QFile::remove(partial_);
        return;
    }
    // Only pictures that are new or changed since the snapshot are removed; older pictures of the
    // same form that this run did not rewrite stay.
    for (const QString &name : writtenPictures())
        QFile::remove(QDir(folder_).filePath(name));
}

namespace {
// Less free space than this after a failed export: the disk is full.
constexpr qint64 fullDiskBytes = 64 * 1024;

// Lines of -progress output are key=value pairs; the rest is the tool's log.
bool isProgressLine(const QString &line)
{
    // A progress pair is a lower-case key, "=", and a value without spaces, such as progress=end.
    static const QRegularExpression form(QStringLiteral("^[a-z_0-9]+=\\S*$"));
    return form.match(line.trimmed()).hasMatch();
}

QString logOnly(const QString &output)
{
    QStringList kept;
    for (const QString &line :
         output.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts)) {
        // Progress pairs are dropped so that only the tool's log lines get quoted under a failure
        // message.
        if (!isProgressLine(line))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}
} // namespace

QString SystemErrorIn(const QString &output)
{
    // The C library's own texts are what the tool prints after a failed system call. An
    // input/output error is looked at last: the tool reports some full disks that way.
    static const QStringList systemTexts = [] {
        QStringList texts;
        for (int e : {EROFS, ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, ENOENT, ENOTDIR, EISDIR,
                      ENAMETOOLONG, EIO})
            texts << QString::fromLocal8Bit(std::strerror(e));
        return texts;
    }();
    // The first text in list order wins, not the first one in the output, so a read-only or
    // full-disk text outranks an input/output error printed before it.
    for (const QString &text : systemTexts) {
        if (output.contains(text))
            return text;
    }
    return {};
}

QString ToolFailureReason(const QString &output)
{
    if (const QString system = SystemErrorIn(output); !system.isEmpty())
        return system;
    const QStringList lines =
        output.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    // Scans from the end for the last line that is neither blank nor a progress pair.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty() && !isProgressLine(line))
            return line;
    }
    return {};
}

QString DiskProblemOf(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QStorageInfo disk(folder);
    // An invalid storage query reports nothing, so a folder that cannot be examined never yields a
    // disk problem.
    if (disk.isValid() && disk.isReadOnly())
        return QString::fromLocal8Bit(std::strerror(EROFS));
    // Less than 64 KiB free counts as full; 10000 bytes free, for example, gives the no-space
    // text.
    if (disk.isValid() && disk.bytesAvailable() < fullDiskBytes)
        return QString::fromLocal8Bit(std::strerror(ENOSPC));
    return {};
}

QString ExportFailureMessage(const ConsoleRunOutcome &outcome, const QString &program,
                             const QString &output, const QString &targetFolder,
                             const QString &filesProblem)
{
    if (!outcome.started)
        return QStringLiteral("The export could not start: %1 could not be run (%2).")
            .arg(program, outcome.startError);
    QString reason = SystemErrorIn(output);
    // A disk that is full or read-only is named as such, whatever the tool made of it (its
    // picture writer says only "Input/output error").
    if (reason.isEmpty() || reason == QString::fromLocal8Bit(std::strerror(EIO))) {
        if (const QString disk = DiskProblemOf(targetFolder); !disk.isEmpty())
            reason = disk;
    }
    const QString status =
        outcome.crashed
            ? QStringLiteral("%1 stopped abnormally").arg(program)
            : QStringLiteral("%1 ended with exit status %2").arg(program).arg(outcome.exitCode);
    QStringList details;
    // The tool exited 0 but commit() refused the files. The files' reason leads unless the output
    // already named a system error, in which case it follows as a detail.
    if (outcome.succeeded()) {
        // The tool said it was done, but its files say otherwise.
        if (reason.isEmpty())
            reason = filesProblem;
        else
            details << filesProblem + QLatin1Char('.');
    } else {
        // A failed run falls back from a system error to the tool's last log line and then to the
        // bare exit status; when the status is not the reason, it becomes a detail.
        if (reason.isEmpty())
            reason = ToolFailureReason(output);
        if (reason.isEmpty())
            reason = status;
        else
            details << status + QLatin1Char('.');
    }
    QString message = QStringLiteral("The export failed: %1.").arg(reason);
    // Up to five trailing log lines, with progress pairs removed, are quoted after a blank line.
    const QString last = LastOutputLines(logOnly(output), 5);
    if (!last.isEmpty())
        details << last;
    if (!details.isEmpty())
        message += QStringLiteral("\n\n") + details.join(QLatin1Char('\n'));
    return message;
}

} // namespace rovana
