/*
 * Finds candidate cards for formatting and hands one to GNOME Disks. Drives come from the
 * ROVANA_CARD_ROOTS variable or from mounted volumes whose /dev device maps, through sysfs, to a
 * disk flagged as removable. StartFormat either calls the replaceable launcher held in a
 * function-local static, or resolves the root's block device and launches the dialog. All paths
 * pass through withSlash so that entries and roots compare as whole texts.
 */
#include "device/CardFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>

namespace rovana::device {
namespace {
// cleanPath drops a trailing slash and collapses doubled ones, so "/media/card//" becomes
// "/media/card/". The root "/" keeps its single slash.
QString withSlash(const QString &path)
{
    QString p = QDir::cleanPath(path);
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// The kernel's name of the whole disk behind a partition device such as /dev/sdb1 or
// /dev/mmcblk0p1, found through sysfs.
QString diskNameOf(const QString &device)
{
    // A whole-disk name such as "sdb" is returned at once. A partition name such as "sdb1" is
    // resolved through /sys/class/block to its canonical sysfs path, whose parent folder gives
    // "sdb".
    const QString name = QFileInfo(device).fileName();
    if (name.isEmpty())
        return {};
    if (QFileInfo::exists(QStringLiteral("/sys/block/") + name))
        return name;
    const QString classLink =
        QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (classLink.isEmpty())
        return {};
    // /sys/devices/.../block/sdb/sdb1: the parent folder is the disk.
    const QString parent = QFileInfo(classLink).dir().dirName();
    if (QFileInfo::exists(QStringLiteral("/sys/block/") + parent))
        return parent;
    return {};
}

bool isRemovableDisk(const QString &disk)
{
    QFile f(QStringLiteral("/sys/block/%1/removable").arg(disk));
    // A missing or unreadable flag file counts as not removable.
    return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1";
}

FormatLauncher &launcher()
{
    // Empty until SetFormatLauncher assigns it; StartFormat tests it for emptiness before each
    // call.
    static FormatLauncher l;
    return l;
}
} // namespace

QStringList FormatDriveList()
{
    QStringList out;
    const QString roots = qEnvironmentVariable("ROVANA_CARD_ROOTS");
    // When the variable is set, its folders are listed as given, with no existence or removability
    // check and no scan of mounted volumes.
    if (!roots.isEmpty()) {
        for (const QString &r : roots.split(QLatin1Char(':'), Qt::SkipEmptyParts))
            out << withSlash(r);
        return out;
    }
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QString device = QString::fromLocal8Bit(v.device());
        // Volumes not backed by a /dev node are skipped before sysfs is consulted.
        if (!device.startsWith(QLatin1String("/dev/")))
            continue;
        const QString disk = diskNameOf(device);
        if (!disk.isEmpty() && isRemovableDisk(disk))
            out << withSlash(v.rootPath());
    }
    return out;
}

int PreselectFormatDrive(const QStringList &entries, const QString &mainDriveText)
{
    // A single entry is chosen even when it differs from the main drive. With no entries and no
    // main drive text the result is -1, and indexOf also gives -1 when nothing matches.
    if (entries.size() == 1)
        return 0;
    if (mainDriveText.isEmpty())
        return -1;
    return entries.indexOf(mainDriveText);
}

QString RemovableBlockDeviceOf(const QString &root, QString *why)
{
    const QStorageInfo storage(root);
    const QString device = QString::fromLocal8Bit(storage.device());
    const QString disk = diskNameOf(device);
    // The rootPath comparison requires root to be the mount point itself; a folder inside the card
    // fails. Both sides get withSlash, so "/media/card" and "/media/card/" match.
    if (!storage.isValid() || withSlash(storage.rootPath()) != withSlash(root) ||
        !device.startsWith(QLatin1String("/dev/")) || disk.isEmpty() || !isRemovableDisk(disk)) {
        if (why)
            *why = QStringLiteral("%1 is not the root of a removable card; it cannot be "
                                  "formatted here.")
                       .arg(root);
        return {};
    }
    return device;
}

bool LaunchFormatDialog(const QString &device, QString *error)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gnome-disks"));
    if (tool.isEmpty()) {
        if (error)
            *error = QStringLiteral("No disk utility to format %1 was found on this system. "
                                    "Install GNOME Disks (gnome-disk-utility) or format the "
                                    "card with another tool.")
                         .arg(device);
        return false;
    }
    // startDetached returns once the tool has started. A true result does not mean the card was
    // formatted.
    if (!QProcess::startDetached(
            tool, {QStringLiteral("--block-device"), device, QStringLiteral("--format-device")})) {
        if (error)
            *error = QStringLiteral("GNOME Disks could not be started to format %1.").arg(device);
        return false;
    }
    return true;
}

void SetFormatLauncher(FormatLauncher l)
{
    launcher() = std::move(l);
}

bool StartFormat(const QString &root, QString *error)
{
    // A set launcher replaces the whole device check and launch, so root reaches it unchecked.
    if (launcher())
        return launcher()(root, error);
    const QString device = RemovableBlockDeviceOf(root, error);
    if (device.isEmpty())
        return false;
    return LaunchFormatDialog(device, error);
}

} // namespace rovana::device
