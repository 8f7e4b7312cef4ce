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

// A probe's answer: "FHD", "HD" or empty.
struct ProbeResult
{
    ProbeKey key;
    QString info;
};

// Resolution probe results of this process, shared by the probe workers and the user
// interface thread (hence the lock), so a rescan of an unchanged card opens no file.
class ProbeCache
{
public:
    static ProbeCache &Shared();

    std::optional<QString> Find(const ProbeKey &key) const;
    void Store(const ProbeKey &key, const QString &info);
    void Clear();
    int Size() const;

private:
    mutable QMutex mutex_;
    QHash<ProbeKey, QString> results_;
};

// ProbeResolution through the shared cache.
QString ProbeResolutionCached(const ProbeKey &key);

} // namespace rovana
