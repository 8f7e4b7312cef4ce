#include "library/ClipTexts.h"

#include <QLocale>

namespace rovana {
namespace {

// The locale's long time format without its time-zone field: the long form is the one that
// shows seconds, and a cell names no zone.
QString timeFormatWithSeconds(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.simplified();
}

} // namespace

QDateTime EvenSecondTime(const QDateTime &time)
{
    if (!time.isValid())
        return time;
    const QDateTime local = time.toLocalTime();
    const QTime t = local.time();
    return QDateTime(local.date(), QTime(t.hour(), t.minute(), t.second() & ~1));
}

QString ClipDateTimeText(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    const QLocale locale;
    const QString date = locale.toString(time.date(), QLocale::ShortFormat);
    if (time.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(time.time(), timeFormatWithSeconds(locale));
}

QString ClipSizeText(qint64 bytes)
{
    // Whole-number arithmetic: exact for every 64-bit size, halves go up.
    const qint64 kilobytes = bytes >= 0 ? (bytes + 512) / 1024 : -((-bytes + 511) / 1024);
    return QLocale().toString(kilobytes) + QStringLiteral(" k");
}

} // namespace rovana
