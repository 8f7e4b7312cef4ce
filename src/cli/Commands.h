#pragma once
#include <QStringList>

namespace rovana::cli {

// One sub-command of `rovana`: `args` are the words after the command name. Output goes to
// stdout, errors to stderr; the result is the process exit code.
using CommandFunction = int (*)(const QStringList &args);

struct Command
{
    const char *name;
    CommandFunction run;
    const char *usage;
};

} // namespace rovana::cli
