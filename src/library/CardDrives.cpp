/*
 * Lists drives either from ROVANA_CARD_ROOTS or from the mounted volumes, turning each into a
 * drive text with a trailing slash. It also decides which drives are ready and which hold a
 * recorder card. Every call reads the variable again, so setting or clearing it takes effect at
 * once. ReadyDrives filters ListLogicalDrives through IsDriveReady, and IsCardDrive adds a test
 * for the Normal folder.
 */
#include "library/CardDrives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace rovana {
namespace {

// set is true whenever the variable is non-empty, even when every part is blank; the list is then
// empty, so " : " gives no drives at all.
QStringList cardRootsOverride(bool *set)
{
    const QByteArray value = qgetenv("ROVANA_CARD_ROOTS");
    *set = !value.isEmpty();
    QStringList roots;
    // Each part is trimmed and cleaned, so " /media/a/./b/ " becomes "/media/a/b/".
    for (const QString &part : QString::fromLocal8Bit(value).split(QLatin1Char(':'))) {
        if (!part.trimmed().isEmpty())
            roots << DriveText(QDir::cleanPath(part.trimmed()));
    }
    return roots;
}

} // namespace

QString DriveText(const QString &rootPath)
{
    if (rootPath.isEmpty() || rootPath.endsWith(QLatin1Char('/')))
        return rootPath;
    return rootPath + QLatin1Char('/');
}

QStringList ListLogicalDrives()
{
    bool overridden = false;
    QStringList roots = cardRootsOverride(&overridden);
    if (overridden)
        return roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString text = DriveText(volume.rootPath());
        // A root mounted more than once is listed once.
        if (!roots.contains(text))
            roots << text;
    }
    return roots;
}

bool IsDriveReady(const QString &driveText)
{
    const QString text = driveText.trimmed();
    if (text.isEmpty())
        return false;
    bool overridden = false;
    // Only the flag is needed here; the text is not checked against the listed roots.
    cardRootsOverride(&overridden);
    if (overridden) {
        // A card's folder stays when its file system is unmounted, empty: that counts as
        // removed. A mounted card is ready even when empty.
        if (!QFileInfo(text).isDir())
            return false;
        // Hidden and system entries count as content.
        if (!QDir(text).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                QDir::System))
            return true;
        const QStorageInfo volume(text);
        // An empty folder is ready only when it is itself a mount root.
        return volume.isValid() && DriveText(volume.rootPath()) == DriveText(text);
    }
    // Only the root of a mounted volume is a drive; QStorageInfo of any folder inside one
    // would be valid as well.
    const QStorageInfo volume(text);
    return volume.isValid() && volume.isReady() && DriveText(volume.rootPath()) == DriveText(text);
}

QStringList ReadyDrives()
{
    QStringList ready;
    for (const QString &drive : ListLogicalDrives()) {
        if (IsDriveReady(drive))
            ready << drive;
    }
    return ready;
}

bool IsCardDrive(const QString &driveText)
{
    // driveText is used as a prefix, so it must end in a slash, as drive texts do.
    return IsDriveReady(driveText) && QFileInfo(driveText + QStringLiteral("Normal")).isDir();
}

int FindDriveEntry(const QStringList &entries, const QString &cardDriveText)
{
    const QString wanted = cardDriveText.trimmed();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].trimmed() == wanted)
            return i;
    }
    return -1;
}

int FindDriveEntryIgnoringCase(const QStringList &entries, const QString &path)
{
    for (int i = 0; i < entries.size(); ++i) {
        // Whole strings are compared, without trimming.
        if (entries[i].compare(path, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace rovana
