#pragma once
// The fuzzers' way of handing bytes to readers that take a path: one file per process on a
// memory file system, rewritten for every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace rovana::fuzz {

inline const std::string &InputPath(const char *suffix)
{
    static const std::string path = [suffix] {
        // scripts/fuzz names a folder of its own and removes it: libFuzzer ends the process
        // without running exit handlers.
        const char *dir = std::getenv("ROVANA_FUZZ_DIR");
        if (!dir || !*dir)
            dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/rovana-fuzz-" + std::to_string(::getpid()) + suffix;
    }();
    static const bool removeAtExit = [] { return std::atexit([] { ::unlink(path.c_str()); }); }();
    (void)removeAtExit;
    return path;
}

// Replaces the file's content with the input; aborts when it cannot, since every later
// result would be about a stale file.
inline void WriteInput(const std::string &path, const uint8_t *data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            std::abort();
        done += size_t(n);
    }
    ::close(fd);
}

} // namespace rovana::fuzz
