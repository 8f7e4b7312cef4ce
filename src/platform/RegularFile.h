#pragma once
// Opening a file that a user or a card named. Only a regular file (after following links) is
// opened, and the open never waits: a FIFO without a writer or a device would otherwise hold
// the caller forever. Plain C++ and header-only, so the Qt-free telemetry reader uses it too.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rovana {

enum class OpenFileStatus { Ok, NotRegular, Failed };

struct OpenedFile
{
    int fd = -1; // open for reading when status is Ok; the caller closes it
    OpenFileStatus status = OpenFileStatus::Failed;
    int error = 0; // errno when status is Failed
};

inline OpenedFile OpenRegularFile(const char *path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {-1, OpenFileStatus::Failed, errno};
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return {-1, OpenFileStatus::Failed, error};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {-1, OpenFileStatus::NotRegular, 0};
    }
    // Reads of a regular file never wait; the flag only mattered for the open itself.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return {fd, OpenFileStatus::Ok, 0};
}

} // namespace rovana
