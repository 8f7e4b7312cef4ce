#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace rovana::device {

// The format group's drive list: with ROVANA_CARD_ROOTS set, the folders it lists (separated
// by ":"); otherwise the mounted file systems on removable block devices. Each entry is a
// folder path ending in "/", worded like the main window's drive list so that the
// preselection can compare whole texts.
QStringList FormatDriveList();

// The entry to preselect: the only one when there is exactly one, else the one equal to the
// main window's selected drive text, else -1.
int PreselectFormatDrive(const QStringList &entries, const QString &mainDriveText);

// The block device holding `root` when `root` is the mount point of a file system on a
// removable device; empty otherwise (a plain folder, the system disk), so that nothing but a
// card is ever handed to the format tool.
QString RemovableBlockDeviceOf(const QString &root, QString *why);

// Opens the desktop's format dialog for `device` (gnome-disks, started detached). False with
// a message for the user when the tool is missing or does not start.
bool LaunchFormatDialog(const QString &device, QString *error);

// What btnFormat does once the user agreed: finds the card's block device and opens the
// format dialog for it. False with a message for the user otherwise.
bool StartFormat(const QString &root, QString *error);
// Test seam: replaces StartFormat's work (device lookup and launch) for a chosen entry.
using FormatLauncher = std::function<bool(const QString &root, QString *error)>;
void SetFormatLauncher(FormatLauncher launcher);

} // namespace rovana::device
