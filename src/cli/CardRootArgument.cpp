/*
 * Checks that a command's card root names an existing folder, and prints an error naming the
 * command when it does not.
 */
#include "cli/CardRootArgument.h"

#include "platform/FileNameBytes.h"

#include <QFileInfo>
#include <cstdio>

namespace rovana::cli {

bool CardRootExists(const char *command, const QString &root)
{
    if (QFileInfo(root).isDir())
        return true;
    std::fprintf(stderr, "rovana %s: card root '%s' does not exist\n", command,
                 DisplayPath(root).toUtf8().constData());
    return false;
}

} // namespace rovana::cli
