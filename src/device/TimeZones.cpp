#include "device/TimeZones.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <algorithm>

namespace rovana::device {

std::optional<QString> ZoneCodeFromDisplay(const QString &display)
{
    const int start = display.indexOf(QLatin1String("(UTC"));
    if (start < 0)
        return std::nullopt;
    QString rest = display.mid(start + 4);
    const int close = rest.indexOf(QLatin1Char(')'));
    if (close < 0)
        return std::nullopt;
    rest.truncate(close);
    if (rest.isEmpty())
        rest = QStringLiteral("+00:00");
    static const QRegularExpression offset(QStringLiteral("^[+-]\\d{1,2}:\\d{2}$"));
    if (!offset.match(rest).hasMatch())
        return std::nullopt;
    rest.remove(QLatin1Char(':'));
    bool ok = false;
    const int hhmm = rest.toInt(&ok); // QString::toInt takes a leading '+' or '-'
    if (!ok)
        return std::nullopt;
    const int code = hhmm + 1200;
    // Beyond UTC-12:00 or UTC+14:00 there is no four-digit code with an hour code 0..26.
    if (code < 0 || code > 2600)
        return std::nullopt;
    return QStringLiteral("%1").arg(code, 4, 10, QLatin1Char('0'));
}

QStringList BuildZoneEntries(const QStringList &displays)
{
    QStringList entries;
    for (const QString &display : displays) {
        if (const auto code = ZoneCodeFromDisplay(display))
            entries << *code + QLatin1Char('=') + display;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

QStringList ZoneDisplayTexts(const QStringList &zoneEntries)
{
    QStringList out;
    out.reserve(zoneEntries.size());
    for (const QString &e : zoneEntries)
        out << e.mid(5);
    return out;
}

std::optional<int> TimeZoneHourCode(const QStringList &zoneEntries, int index)
{
    if (index < 0 || index >= zoneEntries.size())
        return std::nullopt;
    bool ok = false;
    const int code = zoneEntries.at(index).left(2).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return code;
}

// Every Windows id Qt's table knows, found by asking it about every IANA id there is. The
// system's list of zones leaves out the fixed "Etc/" zones (which alone stand for Windows zones
// such as "UTC" and "Dateline Standard Time") and the older names that the database keeps as
// links: Qt's table often knows a zone only by such a name ("Asia/Calcutta" for India).
static QList<QByteArray> knownWindowsIds()
{
    QList<QByteArray> ianaIds = QTimeZone::availableTimeZoneIds();
    ianaIds << QByteArrayLiteral("UTC") << QByteArrayLiteral("Etc/UTC");
    for (int h = -14; h <= 12; ++h) {
        ianaIds << QByteArrayLiteral("Etc/GMT") +
                       (h == 0 ? QByteArray() : (h > 0 ? "+" : "") + QByteArray::number(h));
    }
    // The database's own text form lists every zone ("Z name ...") and link ("L target name").
    QFile zi(QStringLiteral("/usr/share/zoneinfo/tzdata.zi"));
    if (zi.open(QIODevice::ReadOnly)) {
        while (!zi.atEnd()) {
            const QList<QByteArray> fields = zi.readLine().simplified().split(' ');
            if (fields.size() >= 3 && fields[0] == "L")
                ianaIds << fields[2];
            else if (fields.size() >= 2 && fields[0] == "Z")
                ianaIds << fields[1];
        }
    }
    QSet<QByteArray> windowsIds;
    for (const QByteArray &iana : ianaIds) {
        const QByteArray win = QTimeZone::ianaIdToWindowsId(iana);
        if (!win.isEmpty())
            windowsIds.insert(win);
    }
    QList<QByteArray> sorted(windowsIds.begin(), windowsIds.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// A zone of the system's database for a Windows id. Qt's table may name a zone by an older
// IANA id than the database uses ("Asia/Calcutta" for "Asia/Kolkata"), so every id the table
// gives is tried, then the database's ids that map back to the Windows id.
static QTimeZone zoneOfWindowsId(const QByteArray &win)
{
    QList<QByteArray> candidates{QTimeZone::windowsIdToDefaultIanaId(win)};
    candidates += QTimeZone::windowsIdToIanaIds(win);
    for (const QByteArray &iana : candidates) {
        if (iana.isEmpty())
            continue;
        const QTimeZone zone(iana);
        if (zone.isValid())
            return zone;
    }
    for (const QByteArray &iana : QTimeZone::availableTimeZoneIds()) {
        if (QTimeZone::ianaIdToWindowsId(iana) == win)
            return QTimeZone(iana);
    }
    return {};
}

QStringList SystemZoneDisplays()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList displays;
    for (const QByteArray &win : knownWindowsIds()) {
        const QTimeZone zone = zoneOfWindowsId(win);
        if (!zone.isValid())
            continue;
        const int seconds = zone.standardTimeOffset(now);
        const QString name = QString::fromLatin1(win);
        if (seconds == 0) {
            displays << QStringLiteral("(UTC) ") + name;
            continue;
        }
        const int minutes = std::abs(seconds) / 60;
        displays << QStringLiteral("(UTC%1%2:%3) %4")
                        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                        .arg(name);
    }
    return displays;
}

} // namespace rovana::device
