#include "app/Translation.h"

#include "device/LanguageTables.h"

#include <QCoreApplication>
#include <QTranslator>

namespace rovana {

bool InstallTranslation(QCoreApplication &app)
{
    if (!device::IsKoreanLanguageName(device::SystemLanguageName()))
        return false;
    auto *translator = new QTranslator(&app);
    // Compiled from i18n/rovana-viewer_ko.ts at build and embedded in the program.
    if (!translator->load(QStringLiteral(":/i18n/rovana-viewer_ko.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace rovana
