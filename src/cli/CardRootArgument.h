#pragma once
#include <QString>

namespace rovana::cli {

// True when `root` names an existing folder; otherwise prints
// "rovana COMMAND: card root 'ROOT' does not exist" to stderr (the path's bytes as given, so
// a name that is not UTF-8 reads as it was typed) and returns false.
bool CardRootExists(const char *command, const QString &root);

} // namespace rovana::cli
