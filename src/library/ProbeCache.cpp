/*
 * Keeps one process-wide table of probe answers keyed by path, size and modification time, with
 * every access taken under one mutex. ProbeClipCached looks there first, and only on a miss opens
 * the file with ProbeClip and stores what it learned.
 */
#include "library/ProbeCache.h"

#include "library/MediaProbe.h"

namespace rovana {

size_t qHash(const ProbeKey &key, size_t seed)
{
    // All three key fields feed the hash, so keys that compare equal under the defaulted
    // operator== also hash equally.
    return qHashMulti(seed, key.path, key.size, key.modifiedMs);
}

ProbeCache &ProbeCache::Shared()
{
    // A function-local static is built once, on the first call, and C++ makes that first
    // construction thread-safe.
    static ProbeCache cache;
    return cache;
}

std::optional<ProbeAnswer> ProbeCache::Find(const ProbeKey &key) const
{
    QMutexLocker lock(&mutex_);
    const auto it = results_.constFind(key);
    if (it == results_.cend())
        return std::nullopt;
    return *it;
}

void ProbeCache::Store(const ProbeKey &key, const ProbeAnswer &answer)
{
    QMutexLocker lock(&mutex_);
    results_.insert(key, answer);
}

void ProbeCache::Clear()
{
    QMutexLocker lock(&mutex_);
    results_.clear();
}

int ProbeCache::Size() const
{
    QMutexLocker lock(&mutex_);
    return int(results_.size());
}

ProbeAnswer ProbeClipCached(const ProbeKey &key)
{
    if (auto known = ProbeCache::Shared().Find(key))
        return *known;
    const ProbeAnswer answer = ProbeClip(key.path);
    ProbeCache::Shared().Store(key, answer);
    return answer;
}

} // namespace rovana
