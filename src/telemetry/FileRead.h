#pragma once
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace rovana {

// Reads up to n bytes at offset, retrying interrupted and short reads; stops early only at
// the end of the file. Returns the count read, or -1 on a read error.
ssize_t ReadAt(int fd, uint8_t *buffer, size_t n, int64_t offset);

} // namespace rovana
