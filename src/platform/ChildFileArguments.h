#pragma once
#include <QStringList>
#include <vector>

namespace rovana {

// Arguments for a child program that may name files whose names are not valid UTF-8.
// QProcess passes arguments as UTF-8 text, which cannot carry such names (see FileNameBytes).
// Each argument naming an existing regular file that way is opened here and passed as
// "/proc/self/fd/N", which the child opens as that very file; any other argument holding such
// bytes is passed as its displayed text (U+FFFD in place of each byte).
class ChildFileArguments
{
public:
    explicit ChildFileArguments(const QStringList &arguments);
    ~ChildFileArguments(); // closes this side's descriptors
    ChildFileArguments(const ChildFileArguments &) = delete;
    ChildFileArguments &operator=(const ChildFileArguments &) = delete;

    const QStringList &arguments() const { return arguments_; }
    // Run in the child between fork and exec (a QProcess child modifier): lets the child
    // keep the opened files. Only async-signal-safe calls.
    void keepInChild() const;

private:
    QStringList arguments_;
    std::vector<int> fds_;
};

} // namespace rovana
