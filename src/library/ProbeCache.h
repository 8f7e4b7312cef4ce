#pragma once
#include <QHash>
#include <QMutex>
#include <QString>
#include <optional>

namespace rovana {

// What identifies a probed file: its path, size and modification time. A file rewritten
// with another size or time is probed again.
struct ProbeKey
{
    QString path;
    qint64 size = 0;
    qint64 modifiedMs = 0;
    friend bool operator==(const ProbeKey &, const ProbeKey &) = default;
};
size_t qHash(const ProbeKey &key, size_t seed = 0);

// What the probe tells of a clip: its picture class ("FHD", "HD" or empty) and its length
// in milliseconds from the container headers (-1 when the headers do not say or the file
// cannot be opened).
struct ProbeAnswer
{
    QString info;
    qint64 lengthMs = -1;
};

// A probe's answer for one file.
struct ProbeResult
{
    ProbeKey key;
    QString info;
    qint64 lengthMs = -1;
};

// Probe results of this process, shared by the probe workers and the user
// interface thread (hence the lock), so a rescan of an unchanged card opens no file.
class ProbeCache
{
public:
    static ProbeCache &Shared();

    std::optional<ProbeAnswer> Find(const ProbeKey &key) const;
    void Store(const ProbeKey &key, const ProbeAnswer &answer);
    void Clear();
    int Size() const;

private:
    mutable QMutex mutex_;
    QHash<ProbeKey, ProbeAnswer> results_;
};

// ProbeClip through the shared cache.
ProbeAnswer ProbeClipCached(const ProbeKey &key);

} // namespace rovana
