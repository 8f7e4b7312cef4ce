#include "telemetry/TagSearch.h"
#include "telemetry/FileRead.h"

#include "telemetry/MappedReadGuard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace rovana {

namespace {

constexpr size_t kTagLength = 4;
// Mapped windows of 256 MiB by default: large enough that mapping costs nothing next to the
// scan.
TagScanSettings settings;
// Reads when the file cannot be mapped: small enough to stay in the CPU cache for the scan.
constexpr size_t kReadSize = 256 << 10;
// The most bytes of a mapped window scanned before the scan looks whether it should stop.
constexpr size_t kMappedStep = 4 << 20;

// The tags and their distinct leading bytes and byte pairs, the cheap filters that leave
// almost no candidates in compressed picture data.
struct TagSet
{
    std::span<const std::string_view> tags;
    std::vector<std::pair<uint8_t, uint8_t>> pairs;
    std::vector<uint8_t> firsts;

    explicit TagSet(std::span<const std::string_view> t) : tags(t)
    {
        for (auto tag : tags) {
            const std::pair<uint8_t, uint8_t> p{uint8_t(tag[0]), uint8_t(tag[1])};
            if (std::find(pairs.begin(), pairs.end(), p) == pairs.end())
                pairs.push_back(p);
            if (std::find(firsts.begin(), firsts.end(), p.first) == firsts.end())
                firsts.push_back(p.first);
        }
    }

    // Index of the tag starting at p (four bytes readable), or -1.
    int tagAt(const uint8_t *p) const
    {
        for (size_t k = 0; k < tags.size(); ++k) {
            if (std::memcmp(p, tags[k].data(), kTagLength) == 0)
                return int(k);
        }
        return -1;
    }
};

#if defined(__SSE2__)
inline __m128i Load(const uint8_t *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

// Whether any of the 64 bytes at p is one of the K first bytes.
template <int K> inline bool AnyFirstByte(const uint8_t *p, const __m128i (&first)[K])
{
    const __m128i v0 = Load(p), v1 = Load(p + 16), v2 = Load(p + 32), v3 = Load(p + 48);
    __m128i hit = _mm_setzero_si128();
    for (int k = 0; k < K; ++k)
        hit = _mm_or_si128(
            hit,
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v0, first[k]), _mm_cmpeq_epi8(v1, first[k])),
                         _mm_or_si128(_mm_cmpeq_epi8(v2, first[k]), _mm_cmpeq_epi8(v3, first[k]))));
    return _mm_movemask_epi8(hit) != 0;
}

// Positions among the 16 at p where one of the P leading byte pairs starts (reads p[16]).
template <int P>
inline unsigned PairMask16(const uint8_t *p, const __m128i (&a)[P], const __m128i (&b)[P])
{
    const __m128i x = Load(p), y = Load(p + 1);
    __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(x, a[0]), _mm_cmpeq_epi8(y, b[0]));
    for (int k = 1; k < P; ++k)
        hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmpeq_epi8(x, a[k]), _mm_cmpeq_epi8(y, b[k])));
    return unsigned(_mm_movemask_epi8(hit));
}

// NextTag for K distinct first bytes and P distinct leading pairs: 64 positions at a time.
template <int K, int P>
size_t NextTagWide(const uint8_t *buf, size_t from, size_t last, const TagSet &set, int *tag)
{
    __m128i first[K], a[P], b[P];
    for (int k = 0; k < K; ++k)
        first[k] = _mm_set1_epi8(char(set.firsts[size_t(k)]));
    for (int k = 0; k < P; ++k) {
        a[k] = _mm_set1_epi8(char(set.pairs[size_t(k)].first));
        b[k] = _mm_set1_epi8(char(set.pairs[size_t(k)].second));
    }
    size_t i = from;
    // i + 64 < last keeps the pair test's read of p[64] inside the readable bytes.
    for (; i + 64 < last; i += 64) {
        // Most blocks hold none of the first bytes; the pair test runs on the others.
        if (!AnyFirstByte<K>(buf + i, first))
            continue;
        for (size_t part = 0; part < 64; part += 16) {
            for (unsigned m = PairMask16<P>(buf + i + part, a, b); m; m &= m - 1) {
                const size_t j = i + part + size_t(__builtin_ctz(m));
                if ((*tag = set.tagAt(buf + j)) >= 0)
                    return j;
            }
        }
    }
    for (; i < last; ++i) {
        if ((*tag = set.tagAt(buf + i)) >= 0)
            return i;
    }
    return last;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define ROVANA_TAG_SCAN_AVX2 1
// The same with 32-byte vectors, for processors that have them.
template <int K, int P>
__attribute__((target("avx2"))) size_t NextTagWideAvx2(const uint8_t *buf, size_t from, size_t last,
                                                       const TagSet &set, int *tag)
{
    __m256i first[K], a[P], b[P];
    for (int k = 0; k < K; ++k)
        first[k] = _mm256_set1_epi8(char(set.firsts[size_t(k)]));
    for (int k = 0; k < P; ++k) {
        a[k] = _mm256_set1_epi8(char(set.pairs[size_t(k)].first));
        b[k] = _mm256_set1_epi8(char(set.pairs[size_t(k)].second));
    }
    size_t i = from;
    for (; i + 64 < last; i += 64) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(buf + i));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(buf + i + 32));
        __m256i hit = _mm256_setzero_si256();
        for (int k = 0; k < K; ++k)
            hit = _mm256_or_si256(hit, _mm256_or_si256(_mm256_cmpeq_epi8(v0, first[k]),
                                                       _mm256_cmpeq_epi8(v1, first[k])));
        if (_mm256_testz_si256(hit, hit))
            continue;
        for (size_t part = 0; part < 64; part += 32) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(buf + i + part));
            const __m256i y =
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(buf + i + part + 1));
            __m256i pair = _mm256_setzero_si256();
            for (int k = 0; k < P; ++k)
                pair = _mm256_or_si256(
                    pair, _mm256_and_si256(_mm256_cmpeq_epi8(x, a[k]), _mm256_cmpeq_epi8(y, b[k])));
            for (unsigned m = unsigned(_mm256_movemask_epi8(pair)); m; m &= m - 1) {
                const size_t j = i + part + size_t(__builtin_ctz(m));
                if ((*tag = set.tagAt(buf + j)) >= 0)
                    return j;
            }
        }
    }
    for (; i < last; ++i) {
        if ((*tag = set.tagAt(buf + i)) >= 0)
            return i;
    }
    return last;
}
#endif

using NextTagKernel = size_t (*)(const uint8_t *, size_t, size_t, const TagSet &, int *);
template <int K>
constexpr NextTagKernel kKernelsFor[4] = {NextTagWide<K, 1>, NextTagWide<K, 2>, NextTagWide<K, 3>,
                                          NextTagWide<K, 4>};
#if ROVANA_TAG_SCAN_AVX2
template <int K>
constexpr NextTagKernel kAvx2KernelsFor[4] = {NextTagWideAvx2<K, 1>, NextTagWideAvx2<K, 2>,
                                              NextTagWideAvx2<K, 3>, NextTagWideAvx2<K, 4>};
#endif
#endif

// The next tag start among positions [from, last) of buf (bytes up to last + 3 readable):
// its position (or `last`) and tag index. Pure reads and arithmetic, so it can run over a
// mapped file under the fault guard.
size_t NextTag(const uint8_t *buf, size_t from, size_t last, const TagSet &set, int *tag)
{
#if defined(__SSE2__)
    const size_t k = set.firsts.size(), p = set.pairs.size();
    if (k >= 1 && k <= 4 && p <= 4) {
        static constexpr const NextTagKernel *kKernels[4] = {kKernelsFor<1>, kKernelsFor<2>,
                                                             kKernelsFor<3>, kKernelsFor<4>};
#if ROVANA_TAG_SCAN_AVX2
        static constexpr const NextTagKernel *kAvx2Kernels[4] = {
            kAvx2KernelsFor<1>, kAvx2KernelsFor<2>, kAvx2KernelsFor<3>, kAvx2KernelsFor<4>};
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2 && settings.wideVectors)
            return kAvx2Kernels[k - 1][p - 1](buf, from, last, set, tag);
#endif
        return kKernels[k - 1][p - 1](buf, from, last, set, tag);
    }
#endif
    for (size_t i = from; i < last; ++i) {
        if ((*tag = set.tagAt(buf + i)) >= 0)
            return i;
    }
    return last;
}

// Reports every tag starting in [0, last) of buf, whose first byte lies at file offset
// `base`. Returns false once onHit asked to stop.
bool ReportAll(const uint8_t *buf, size_t last, int64_t base, const TagSet &set,
               const std::function<bool(size_t, int64_t)> &onHit)
{
    int tag = -1;
    for (size_t i = NextTag(buf, 0, last, set, &tag); i < last;
         i = NextTag(buf, i + 1, last, set, &tag)) {
        if (!onHit(size_t(tag), base + int64_t(i)))
            return false;
    }
    return true;
}

enum class Scan { Finished, Stopped, Failed };

Scan Cancelled()
{
    errno = ECANCELED;
    return Scan::Failed;
}

// The scan of [start, end) through large reads, a tag lying across two reads included.
Scan ScanByReading(int fd, int64_t start, int64_t end, const TagSet &set,
                   const std::function<bool(size_t, int64_t)> &onHit, const std::stop_token &stop)
{
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kReadSize]);
    uint8_t *const buf = buffer.get();
    size_t kept = 0; // the last three bytes of the previous read: a tag may begin there
    for (int64_t base = start;;) {
        if (stop.stop_requested())
            return Cancelled();
        const size_t want = size_t(std::min<int64_t>(kReadSize - kept, end - base - int64_t(kept)));
        const ssize_t got = ReadAt(fd, buf + kept, want, base + int64_t(kept));
        if (got < 0)
            return Scan::Failed;
        const size_t n = kept + size_t(got);
        if (n >= kTagLength && !ReportAll(buf, n - kTagLength + 1, base, set, onHit))
            return Scan::Stopped;
        if (size_t(got) < want || base + int64_t(n) >= end)
            return Scan::Finished;
        kept = kTagLength - 1;
        std::memmove(buf, buf + n - kept, kept);
        base += int64_t(n - kept);
    }
}

// The scan of [start, end) of a mapped window; a fault (the file shrank, the card went away)
// fails it like a read error.
Scan ScanMapped(const uint8_t *window, int64_t windowStart, int64_t start, int64_t end,
                const TagSet &set, const std::function<bool(size_t, int64_t)> &onHit,
                const std::stop_token &stop)
{
    const size_t last = size_t(end - start) - kTagLength + 1;
    struct Step
    {
        const uint8_t *buf;
        size_t from, last;
        const TagSet *set;
        size_t at;
        int tag;
    } step{window + (start - windowStart), 0, 0, &set, 0, -1};
    for (;;) {
        if (stop.stop_requested())
            return Cancelled();
        step.last = std::min(last, step.from + kMappedStep);
        const bool read = RunMappedReadGuarded(
            [](void *c) {
                auto *s = static_cast<Step *>(c);
                s->at = NextTag(s->buf, s->from, s->last, *s->set, &s->tag);
            },
            &step);
        if (!read) {
            errno = EIO;
            return Scan::Failed;
        }
        if (step.at >= step.last) {
            if (step.last == last)
                return Scan::Finished;
            step.from = step.last;
            continue;
        }
        if (!onHit(size_t(step.tag), start + int64_t(step.at)))
            return Scan::Stopped;
        step.from = step.at + 1;
    }
}

} // namespace

bool ScanForTags(int fd, int64_t start, std::span<const std::string_view> tags,
                 const std::function<bool(size_t, int64_t)> &onHit, std::stop_token stop)
{
    if (stop.stop_requested()) {
        errno = ECANCELED;
        return false;
    }
    if (tags.empty() || std::any_of(tags.begin(), tags.end(),
                                    [](std::string_view t) { return t.size() != kTagLength; }))
        return true; // nothing to find
    const TagSet set(tags);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return false;
    // Holes of a sparse file read as zeros and hold none of these tags: only the data
    // extents are scanned (a tag cannot lie across a hole either).
    const bool skipHoles =
        S_ISREG(st.st_mode) && std::none_of(tags.begin(), tags.end(), [](std::string_view t) {
            return t.find('\0') != std::string_view::npos;
        });
    const int64_t size = st.st_size;
    // A stop asked for in onHit ends the scan before the next hit is looked for.
    bool cancelled = false;
    const auto hit = [&](size_t tag, int64_t offset) {
        if (!onHit(tag, offset))
            return false;
        cancelled = stop.stop_requested();
        return !cancelled;
    };
    const int64_t page = ::sysconf(_SC_PAGESIZE);
    bool mappable = settings.mapFiles && S_ISREG(st.st_mode);
    // Reading needs no windows: one pass per data extent.
    int64_t window = mappable ? std::max<int64_t>(settings.mappedWindow, 4096) : INT64_MAX / 4;
    for (int64_t pos = std::max<int64_t>(start, 0); pos + int64_t(kTagLength) <= size;) {
        int64_t end = std::min(size, pos + window);
        if (skipHoles) {
            const off_t data = ::lseek(fd, pos, SEEK_DATA);
            if (data < 0 && errno == ENXIO)
                return true;
            if (data > pos) {
                pos = data;
                end = std::min(size, pos + window);
            }
            const off_t hole = ::lseek(fd, pos, SEEK_HOLE);
            if (hole > pos)
                end = std::min<int64_t>(end, hole);
        }
        // The window holds tag starts in [pos, end - 3) and three bytes more, while the file
        // does.
        const int64_t bytesEnd = std::min(size, end + int64_t(kTagLength) - 1);
        if (bytesEnd - pos < int64_t(kTagLength)) {
            pos = end;
            continue;
        }
        Scan result;
        if (mappable) {
            const int64_t mapStart = pos / page * page;
            const size_t length = size_t(bytesEnd - mapStart);
            void *map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, mapStart);
            if (map == MAP_FAILED) {
                mappable = false; // a file system without mappings: read instead
                window = INT64_MAX / 4;
                continue;
            }
            ::madvise(map, length, MADV_SEQUENTIAL);
            result = ScanMapped(static_cast<const uint8_t *>(map), mapStart, pos, bytesEnd, set,
                                hit, stop);
            const int error = errno;
            ::munmap(map, length);
            errno = error;
        } else {
            result = ScanByReading(fd, pos, bytesEnd, set, hit, stop);
        }
        if (cancelled) {
            errno = ECANCELED;
            return false;
        }
        if (result != Scan::Finished)
            return result == Scan::Stopped;
        pos = bytesEnd - int64_t(kTagLength) + 1;
    }
    return true;
}

void SetTagScanSettings(const TagScanSettings &s)
{
    settings = s;
}

int64_t FindTagOffset(int fd, std::string_view tag, int64_t start, std::stop_token stop)
{
    int64_t found = -1;
    const std::string_view tags[] = {tag};
    ScanForTags(
        fd, start, tags,
        [&found](size_t, int64_t offset) {
            found = offset;
            return false;
        },
        std::move(stop));
    return found;
}

} // namespace rovana
