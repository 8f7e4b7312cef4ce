#pragma once
#include "library/ClipRecord.h"

#include <QByteArray>
#include <QVector>

namespace rovana::cli {

// `rovana list` output. Names and paths come out as the file system's own bytes.
//
// TSV: one line per clip, fields name, date, info, size, path separated by TAB. A TAB, LF, CR
// or backslash inside a field is written as \t, \n, \r or \\, so every record is one line.
QByteArray ClipListTsv(const QVector<ClipRecord> &rows);

// JSON: an array of objects {"name", "date", "info", "size", "bytes", "path"}. A byte of a
// name that is not valid UTF-8 is written as the escape \udcXX (XX the byte), which
// surrogate-escaping readers turn back into the byte.
QByteArray ClipListJson(const QVector<ClipRecord> &rows);

} // namespace rovana::cli
