#pragma once
#include <QDateTime>
#include <QString>

namespace rovana {

// A file time as the card's file search reports it: local time, milliseconds dropped and
// odd seconds rounded down to even.
QDateTime EvenSecondTime(const QDateTime &time);

// The "Date Time" cell: the default locale's short date, a blank and the time with seconds;
// at exactly midnight the date alone.
QString ClipDateTimeText(const QDateTime &time);

// The "Size" cell: bytes / 1024 rounded to the nearest whole number (halves upward), digits
// grouped with the default locale's separator, then " k" (2,000,000 bytes -> "1,953 k").
QString ClipSizeText(qint64 bytes);

} // namespace rovana
