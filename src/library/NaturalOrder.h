#pragma once
#include <QStringView>

namespace rovana {

// The order a user expects of file names: letter case ignored, and runs of digits compared as
// numbers ("clip2" before "clip10"). Names equal that way are ordered by their exact text so
// the order is total. Returns <0, 0 or >0.
int NaturalCompare(QStringView a, QStringView b);

} // namespace rovana
