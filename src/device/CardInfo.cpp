/*
 * Reports sizes and free space for the card information page. FolderSize walks a folder
 * recursively, GetCardSpace reads volume figures through QStorageInfo, and the two formatters turn
 * bytes into whole megabytes for the labels.
 */
#include "device/CardInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <cmath>

namespace rovana::device {
namespace {
qint64 wholeMegabytes(qint64 bytes)
{
    // With the default rounding mode, nearbyint rounds halves to even: 1.5 MB (1572864 bytes)
    // gives 2, and 2.5 MB gives 2.
    return static_cast<qint64>(std::nearbyint(static_cast<double>(bytes) / 1048576.0));
}
} // namespace

qint64 FolderSize(const QString &path)
{
    QDir dir(path);
    if (!dir.exists())
        return 0;
    qint64 sum = 0;
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &e : entries) {
        if (e.isDir()) {
            // Subfolders whose names start with "." are skipped, but hidden files directly inside
            // a folder are still counted.
            if (!e.isSymLink() && !e.fileName().startsWith(QLatin1Char('.')))
                sum += FolderSize(e.filePath());
        } else {
            sum += e.size();
        }
    }
    return sum;
}

CardSpace GetCardSpace(const QString &root)
{
    CardSpace s;
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return s;
    // enterable is set before the storage query, so a folder whose volume is not ready reports
    // enterable with ok false and zero sizes.
    s.enterable = true;
    const QStorageInfo storage(root);
    if (storage.isValid() && storage.isReady()) {
        s.ok = true;
        s.total = storage.bytesTotal();
        s.available = storage.bytesAvailable();
    }
    return s;
}

QString MegabytesWithSeparators(qint64 bytes)
{
    QLocale locale = QLocale::system();
    // Clearing OmitGroupSeparator makes the separators appear even when the system locale is set
    // to omit them.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(wholeMegabytes(bytes)) + QStringLiteral(" MB");
}

QString MegabytesPlain(qint64 bytes)
{
    return QString::number(wholeMegabytes(bytes)) + QStringLiteral(" MB");
}

} // namespace rovana::device
