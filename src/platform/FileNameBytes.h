#pragma once
#include <QByteArray>
#include <QString>

namespace rovana {

// File names on Linux are bytes, not always valid UTF-8. A path is carried through the program
// as a QString in which every byte that is not part of valid UTF-8 stands as the lone
// surrogate U+DC00 + byte (U+DC80..U+DCFF), which no valid UTF-8 text can produce. The
// mapping is exact both ways, so a name read from a card opens the same file again.
//
// Every path handed to or taken from the file system outside Qt goes through these two;
// QFile::encodeName/decodeName would replace such bytes and lose the file.
QString PathFromBytes(const QByteArray &bytes);
QByteArray PathToBytes(const QString &path);

// The text to show for a path or name: each undecodable byte becomes U+FFFD.
QString DisplayPath(const QString &path);

// Whether the text holds an escaped byte (shown differently from what it names).
bool HasEscapedBytes(const QString &path);

} // namespace rovana
