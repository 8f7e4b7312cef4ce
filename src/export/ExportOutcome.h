#pragma once
#include "export/TRunConsoleAndCaptureThread.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

namespace rovana {

// The files one export writes, known before the tool runs, so that its end can be judged
// by what is on disk and a failed or cancelled export leaves nothing of its own behind.
class ExportFiles
{
public:
    // One file, written under a hidden name beside it and put in place only when the export
    // has succeeded: an earlier file of that name stays as it was until then.
    static ExportFiles SingleFile(const QString &target);
    // Numbered pictures prefix + digits + suffix in a folder; the pictures already there are
    // noted now, so that only those this export writes or rewrites are removed on failure.
    static ExportFiles NumberedPictures(const QString &folder, const QString &prefix,
                                        const QString &suffix);

    // The file the tool writes (SingleFile only).
    QString partialFile() const { return partial_; }
    QString target() const { return target_; }
    // The folder the files go to.
    QString folder() const;

    // After the tool exited 0: checks that pictures were written and puts a single file in
    // place. Empty on success, else why not; the caller then calls discard().
    QString commit();
    // Removes what this export wrote.
    void discard();
    // The pictures this export wrote (NumberedPictures).
    QStringList writtenPictures() const;

private:
    enum class Kind { Single, Pictures } kind_ = Kind::Single;
    QString target_;
    QString partial_;
    QString folder_, prefix_, suffix_;
    QHash<QString, QDateTime> before_;
    QStringList matching() const;
};

// The first system error text (such as "Read-only file system" or "No space left on
// device") in the tool's output; empty when there is none.
QString SystemErrorIn(const QString &output);

// "Read-only file system" or "No space left on device" when the folder's disk is read-only
// or (nearly) full; empty otherwise.
QString DiskProblemOf(const QString &folder);

// The tool's own reason for a failure, found in its output: a system error text when one
// is there, else its last log line. Empty when the output says nothing.
QString ToolFailureReason(const QString &output);

// The message of an export that did not succeed ("The export failed: REASON."), quoting
// the tool: its system error text, "No space left on device" when the target's disk is
// full, its last log line, or its exit status. `filesProblem` is why the files did not
// count when the tool exited 0.
QString ExportFailureMessage(const ConsoleRunOutcome &outcome, const QString &program,
                             const QString &output, const QString &targetFolder,
                             const QString &filesProblem = {});

} // namespace rovana
