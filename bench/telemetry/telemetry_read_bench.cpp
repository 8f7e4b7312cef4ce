// bench_telemetry [FILE] [--rounds N]: reads the telemetry of a 1 GiB clip whose chunks lie at
// its end, side by side with a plain sequential read of the same file, warm (file in the page
// cache) and cold (the file's cached pages dropped before each read). Also times the simple
// method of four scans in 32,767-byte blocks for comparison.
#include "make_sample_card/SampleDrive.h"
#include "make_sample_card/TelemetryWriter.h"
#include "telemetry/TagSearch.h"
#include "telemetry/TelemetryReader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Size of the clip the bench writes (2^30 bytes), and the only size at which MakeClip reuses an
// existing file.
constexpr int64_t kFileSize = int64_t(1) << 30;
// One mebibyte: the chunk MakeClip writes and the buffer PlainRead reads with.
constexpr size_t kPiece = 1 << 20;

// Wall-clock and CPU seconds (user + system of this thread) of one measured read.
struct Timing
{
    double wall = 0, cpu = 0;
};

// Uses the calling thread's CPU clock, so only this thread's work counts toward the cpu figure.
double CpuNow()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Starts timing when it is constructed, through its member initializers; stop reads the elapsed
// time without resetting, so the open and close inside a measured function are counted.
class Stopwatch
{
public:
    Timing stop() const
    {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
                CpuNow() - cpu_};
    }

private:
    std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
    double cpu_ = CpuNow();
};

// Random bytes (like compressed pictures) and, at the end, one hour of telemetry.
bool MakeClip(const std::string &path)
{
    struct stat st
    {
    };
    // A file of any other size is rewritten from scratch.
    if (::stat(path.c_str(), &st) == 0 && st.st_size == kFileSize)
        return true;
    std::printf("writing %s (1 GiB)...\n", path.c_str());
    // The telemetry block is built first because its size fixes the body length: body = kFileSize
    // - block.size(), so the block ends exactly at 1 GiB.
    const rovana::sample::Bytes block = rovana::sample::TelemetryBlock(
        rovana::sample::DriveRecords(0, 3600), rovana::sample::DriveSamples(0, 3600, false));
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::vector<uint64_t> piece(kPiece / 8);
    // Xorshift generator with a fixed seed, so every run writes the same bytes.
    uint64_t x = 88172645463325252ull;
    int64_t written = 0;
    const int64_t body = kFileSize - int64_t(block.size());
    while (written < body) {
        for (auto &w : piece) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            w = x;
        }
        // Only the first piece gets the 12-byte RIFF/AVI header.
        if (written == 0)
            std::memcpy(piece.data(), "RIFF\0\0\0\0AVI ", 12);
        // The last piece is cut to what remains of the body, e.g. 1 MiB pieces until fewer than 1
        // MiB is left.
        const size_t n = size_t(std::min<int64_t>(kPiece, body - written));
        if (std::fwrite(piece.data(), 1, n, f) != n)
            return false;
        written += int64_t(n);
    }
    const bool ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
    // fclose runs even when the block write failed; both results decide the return value.
    return std::fclose(f) == 0 && ok;
}

// fdatasync comes first because POSIX_FADV_DONTNEED does not drop dirty pages; a length of 0
// covers the file up to its end.
void DropCache(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Sequential advice lets the kernel read ahead; the data is read to the end of the file and
// discarded.
Timing PlainRead(const std::string &path)
{
    const Stopwatch watch;
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<char> buffer(kPiece);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
    return watch.stop();
}

Timing TelemetryRead(const std::string &path, size_t *fixes)
{
    const Stopwatch watch;
    rovana::ClipTelemetry t;
    rovana::ReadClipTelemetry(path, t);
    // The clock stops before the fixes are counted, so counting is not timed.
    const Timing timing = watch.stop();
    *fixes = t.fixes.size();
    return timing;
}

// The four searches done one by one in 32,767-byte blocks, stepping back over a tail.
int64_t BlockScan(int fd, std::string_view tag, int64_t start)
{
    constexpr int64_t kBlock = 32767;
    // A negative start, such as -1 from a failed earlier search, is clamped to 0.
    start = std::max<int64_t>(start, 0);
    std::vector<char> block(kBlock);
    int64_t pos = start;
    for (;;) {
        const int64_t n = ::pread(fd, block.data(), kBlock, pos);
        pos += n;
        // Fewer than 4 bytes (end of file, or -1 on error) ends the search with -1.
        if (n < 4)
            return -1;
        const std::string_view view(block.data(), size_t(n));
        const size_t hit = view.find(tag);
        if (hit != std::string_view::npos)
            return pos - n + int64_t(hit);
        // Longest partial match first: if a block ends in "gp" while searching "gpsa", tail 2
        // matches, pos steps back 2, and the next read begins at "gp".
        for (size_t tail = 3; tail > 0; --tail) {
            if (view.substr(view.size() - tail) == tag.substr(0, tail)) {
                pos -= int64_t(tail);
                break;
            }
        }
    }
}

Timing FourBlockScans(const std::string &path)
{
    const Stopwatch watch;
    const int fd = ::open(path.c_str(), O_RDONLY);
    // The second search starts at the first tag's offset, or at 0 if the first tag was not found.
    BlockScan(fd, "gps0", BlockScan(fd, "gpsa", 0));
    BlockScan(fd, "gsen", BlockScan(fd, "gsea", 0));
    ::close(fd);
    return watch.stop();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Upper median for even sizes: with 4 values, index 2.
    return v[v.size() / 2];
}

double Median(const std::vector<Timing> &v, double Timing::*field)
{
    std::vector<double> x;
    for (const auto &t : v)
        x.push_back(t.*field);
    return Median(x);
}

void Report(const char *what, const std::vector<Timing> &plain, const std::vector<Timing> &reader,
            const std::vector<Timing> &blocks)
{
    for (auto [field, name] : {std::pair{&Timing::wall, "wall"}, std::pair{&Timing::cpu, "cpu"}}) {
        const double p = Median(plain, field), r = Median(reader, field), b = Median(blocks, field);
        // A ratio below 1 means that method took less time than the plain read.
        std::printf("%-4s %-4s plain read %7.1f ms | ReadClipTelemetry %7.1f ms  ratio %.2f | "
                    "four block scans %7.1f ms  ratio %.2f\n",
                    what, name, p * 1e3, r * 1e3, r / p, b * 1e3, b / p);
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::string path = "/tmp/rovana-telemetry-bench.avi";
    int rounds = 7;
    // "--rounds N" is clamped to at least 1, so a non-number gives 1; any other argument is taken
    // as the path, and the last one wins.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            path = argv[i];
    }
    if (!MakeClip(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    size_t fixes = 0;
    std::vector<Timing> plain, reader, blocks;

    // A warm-up read, so the first measured round already finds the file cached.
    PlainRead(path); // fill the page cache
    // The three methods are interleaved within each round, so drift on the machine affects all of
    // them alike.
    for (int i = 0; i < rounds; ++i) {
        plain.push_back(PlainRead(path));
        reader.push_back(TelemetryRead(path, &fixes));
        blocks.push_back(FourBlockScans(path));
    }
    // MakeClip writes 3600 records (one hour); the count checked comes from the last round.
    if (fixes != 3600)
        std::printf("warning: %zu fixes read, 3600 written\n", fixes);
    Report("warm", plain, reader, blocks);

    plain.clear(), reader.clear(), blocks.clear();
    // Half as many cold rounds, at least one, each method preceded by its own cache drop.
    for (int i = 0; i < std::max(1, rounds / 2); ++i) {
        DropCache(path);
        plain.push_back(PlainRead(path));
        DropCache(path);
        reader.push_back(TelemetryRead(path, &fixes));
        DropCache(path);
        blocks.push_back(FourBlockScans(path));
    }
    Report("cold", plain, reader, blocks);
    return 0;
}
