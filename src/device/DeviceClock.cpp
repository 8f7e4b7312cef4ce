/*
 * Builds the recorder's 29-byte clock record from a date and time and writes it as one file.
 */
#include "device/DeviceClock.h"

#include "platform/WholeFile.h"

namespace rovana::device {

QByteArray ComposeDeviceClock(const QDate &date, const QTime &time)
{
    QByteArray out(16, '\0');
    const int values[] = {date.year(), date.month(),  date.day(),
                          time.hour(), time.minute(), time.second()};
    for (int v : values) {
        // Low byte first: hour 13 becomes the bytes 13, 0.
        out.append(static_cast<char>(v & 0xFF));
        out.append(static_cast<char>((v >> 8) & 0xFF));
    }
    out.append(static_cast<char>(14));
    return out;
}

bool WriteDeviceClock(const QString &path, const QDate &date, const QTime &time, QString *error)
{
    return WriteFileWhole(path, ComposeDeviceClock(date, time), error);
}

} // namespace rovana::device
