#pragma once
#include <QString>
#include <QStringList>

namespace rovana {

// Card drives. A drive is a mounted file system, named by its mount root with a trailing
// "/" (the drive text). When ROVANA_CARD_ROOTS is set (folders separated by ":"), exactly
// those folders are the drives instead, and a listed folder with contents is a ready drive;
// tests and the demo use that.

// The drive texts, in the system's order (mount order, or the order of ROVANA_CARD_ROOTS).
// Drives that are not ready may be included, as an empty card reader would be.
QStringList ListLogicalDrives();

// True when the text names a drive that can be read now: a mounted, ready volume whose root
// it is (or, with ROVANA_CARD_ROOTS, an existing folder that is not empty or is a mount
// root: an unmounted card leaves its folder behind, empty). Empty text is never ready.
bool IsDriveReady(const QString &driveText);

// The drive texts that are ready now, in list order.
QStringList ReadyDrives();

// A root path as a drive text: with a trailing "/" (empty stays empty).
QString DriveText(const QString &rootPath);

// True when the drive holds a recorder card: ready, with a "Normal" folder at its root.
bool IsCardDrive(const QString &driveText);

// The index of the first entry that equals `cardDriveText`, both with surrounding blanks
// removed (exact, case-sensitive), or -1.
int FindDriveEntry(const QStringList &entries, const QString &cardDriveText);

// The index of the first entry equal to `path` ignoring case, or -1.
int FindDriveEntryIgnoringCase(const QStringList &entries, const QString &path);

} // namespace rovana
