#pragma once
#include <QStringList>

namespace rovana::cli {

// rovana list CARD_ROOT [--category all|normal|event|emergency]
// Prints the clip catalogue of the card in scan order, one clip a line, tab-separated:
// file name, date text, info, size text, full path. Exit 1 when the root does not exist,
// 2 on a usage error.
int ListCommand(const QStringList &args);

} // namespace rovana::cli
