#pragma once
#include <QStringList>

namespace rovana::cli {

// rovana trips CARD_ROOT [--format tsv|json]
// Prints the card's drives, one a line (tsv: start, end, seconds, km, then the full path of
// every clip in order) or one object each in a JSON array. Times are the recorder's clock;
// km is empty (null) when no clip holds a GPS position. Exit 1 when the root does not exist,
// 2 on a usage error.
int TripsCommand(const QStringList &args);

} // namespace rovana::cli
