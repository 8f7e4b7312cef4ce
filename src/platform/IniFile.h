#pragma once
#include <QString>

namespace rovana {

// The viewer's INI settings file, read and written one key at a time at the moment a value
// is needed. Section and key names match without regard to case; values are read trimmed
// and cut to 2047 characters; the file is UTF-8 text.
//
// Integers read as decimal, or hexadecimal after "0x"/"0X" (with digits following) or "$";
// any other text, and a missing file, section or key, reads as the caller's default.
//
// Writes create the file, section and key as needed and replace the file whole (temporary
// file + rename). A refused write throws RovanaError("Unable to write to <full path>").
int ReadInteger(const QString &path, const QString &section, const QString &key, int def);
QString ReadString(const QString &path, const QString &section, const QString &key,
                   const QString &def);
void WriteInteger(const QString &path, const QString &section, const QString &key, int value);
void WriteString(const QString &path, const QString &section, const QString &key,
                 const QString &value);

// The settings this viewer keeps beyond those of the original program ([MAP] TILES,
// [VIEW] LAYOUT, [VIEW] REARMIRROR) are written only into a settings file that exists, never
// creating it: whether the file exists tells the start-up whether this is a first start, and
// only the original program's own writes make it. Returns whether the value was written.
bool WriteViewerOnlyString(const QString &path, const QString &section, const QString &key,
                           const QString &value);
bool WriteViewerOnlyInteger(const QString &path, const QString &section, const QString &key,
                            int value);

// The integer reading rule alone (for tests and the fuzzer).
int ParseIniInteger(const QString &text, int def);

} // namespace rovana
