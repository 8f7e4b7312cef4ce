#pragma once

class QApplication;

namespace rovana {

// The viewer's dark look: the Fusion style with a dark palette.
void ApplyDarkStyle(QApplication &app);

} // namespace rovana
