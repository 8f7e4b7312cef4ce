#pragma once

class QCoreApplication;

namespace rovana {

// Installs the Korean texts of the main window when the system language is Korean (the
// same test the configuration dialog makes); every other language keeps the English
// texts. True when the translation was installed.
bool InstallTranslation(QCoreApplication &app);

} // namespace rovana
