/*
 * Loops pread until all n bytes arrive, the file ends or a non-interrupt error occurs.
 */
#include "telemetry/FileRead.h"

#include <cerrno>
#include <unistd.h>

namespace rovana {

ssize_t ReadAt(int fd, uint8_t *buffer, size_t n, int64_t offset)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, buffer + done, n - done, offset + int64_t(done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // Zero bytes means end of file; the short count goes back.
        if (r == 0)
            break;
        done += size_t(r);
    }
    return ssize_t(done);
}

} // namespace rovana
