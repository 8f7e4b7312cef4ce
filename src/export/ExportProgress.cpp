/*
 * Builds the status text shown during a still-picture export, appending " 42%" and the like once
 * the percent is known.
 */
#include "export/ExportProgress.h"

namespace rovana {

QString StillPicturesProgressText(std::optional<int> percent)
{
    const QString text = QStringLiteral("Now extracting images from file...");
    if (!percent)
        return text;
    return text + QStringLiteral(" %1%").arg(*percent);
}

} // namespace rovana
