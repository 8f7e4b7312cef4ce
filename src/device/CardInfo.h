#pragma once
#include <QString>
#include <QtGlobal>

namespace rovana::device {

// `FolderSize`: the bytes of every file below `path` (hidden ones included), descending into
// subfolders whose names do not begin with "."; symbolic links to folders are not followed.
// A folder that does not exist yields 0.
qint64 FolderSize(const QString &path);

// Card space of a card root, as the information page shows it.
struct CardSpace
{
    bool enterable = false; // the root exists as a folder
    bool ok = false;        // the space query succeeded
    qint64 total = 0;
    qint64 available = 0;
};
CardSpace GetCardSpace(const QString &root);

// Bytes in MB as the total and available labels show them: whole MB (halves to even) with
// the locale's thousands separators, then " MB".
QString MegabytesWithSeparators(qint64 bytes);
// Bytes in MB as the folder labels show them: whole MB (halves to even), plain digits, " MB".
QString MegabytesPlain(qint64 bytes);

} // namespace rovana::device
