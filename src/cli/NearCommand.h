#pragma once
#include <QStringList>

namespace rovana::cli {

// rovana near CARD_ROOT LAT LON [--radius M] [--format tsv|json]: the clips of the card whose
// track passes within the radius (50 m unless given) of the place, each with the clip time
// of its nearest pass.
int NearCommand(const QStringList &args);

} // namespace rovana::cli
