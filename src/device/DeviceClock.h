#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

namespace rovana::device {

// The recorder's clock file, `__time_ini.cfg` at the card root: 16 zero bytes, year, month,
// day, hour, minute and second as little-endian 16-bit values, then the byte 14. 29 bytes.
constexpr int kDeviceClockSize = 29;
constexpr char kTimeIniName[] = "__time_ini.cfg";

QByteArray ComposeDeviceClock(const QDate &date, const QTime &time);

// Writes the clock file whole; false with the system's text in `error`.
bool WriteDeviceClock(const QString &path, const QDate &date, const QTime &time, QString *error);

} // namespace rovana::device
