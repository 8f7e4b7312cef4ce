#pragma once
#include <QLockFile>
#include <memory>

namespace rovana {

// One viewer per user: a lock named ROVANAVIEWEREXE in the user's runtime folder, held for
// the life of the first instance. A second start waits at most 200 ms for it.
class SingleInstance
{
public:
    SingleInstance();
    // True when this process holds the lock.
    bool acquired() const { return acquired_; }
    static QString lockPath();

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

} // namespace rovana
