#pragma once
#include <QString>

namespace rovana {

// The keys of the main window with what each does, as F1 shows them (rich text).
QString KeysHelpText();

} // namespace rovana
