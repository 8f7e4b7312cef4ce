/*
 * Builds the child's argument list. Each argument holding escaped bytes is opened as a regular
 * file and replaced by its /proc/self/fd path. The descriptors stay close-on-exec until
 * keepInChild clears the flag in the forked child, and the destructor closes this process's
 * copies.
 */
#include "platform/ChildFileArguments.h"

#include "platform/FileNameBytes.h"
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace rovana {

ChildFileArguments::ChildFileArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (!HasEscapedBytes(argument)) {
            arguments_ << argument;
            continue;
        }
        // Opened close-on-exec: only the child this object prepares keeps it.
        const OpenedFile file = OpenRegularFile(PathToBytes(argument).constData());
        if (file.status != OpenFileStatus::Ok) {
            // A name that does not open as a regular file falls back to its displayed text, so the
            // child gets a readable name but not the same file.
            arguments_ << DisplayPath(argument);
            continue;
        }
        fds_.push_back(file.fd);
        arguments_ << QStringLiteral("/proc/self/fd/%1").arg(file.fd);
    }
}

ChildFileArguments::~ChildFileArguments()
{
    for (int fd : fds_)
        ::close(fd);
}

void ChildFileArguments::keepInChild() const
{
    // Setting the descriptor flags to 0 drops FD_CLOEXEC in the child alone, so the descriptor
    // survives exec there while the parent's copy keeps the flag.
    for (int fd : fds_)
        ::fcntl(fd, F_SETFD, 0);
}

} // namespace rovana
