/*
 * Accepts a typed file name even when its folder does not exist yet.
 */
#include "export/SaveClipDialog.h"

#include <QDir>
#include <QFileInfo>

namespace rovana {

void SaveClipDialog::accept()
{
    const QStringList files = selectedFiles();
    if (files.size() == 1 && !QFileInfo(files.first()).fileName().isEmpty() &&
        !QFileInfo(files.first()).absoluteDir().exists()) {
        // QDialog::accept closes as accepted without QFileDialog's folder check.
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}

} // namespace rovana
