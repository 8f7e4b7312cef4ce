#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace rovana::device {

// The four-digit zone code of a Display text such as "(UTC+09:00) Seoul": the offset as
// signed hhmm plus 1200, zero-padded ("2100"); "(UTC)" alone gives "1200". Empty when the
// text holds no "(UTC" followed by a signed hh:mm offset and ")" or by ")" at once.
std::optional<QString> ZoneCodeFromDisplay(const QString &display);

// `ZoneEntries`: "code=Display" for every convertible Display text, sorted as text without
// regard to case (so by offset, then by Display text). Unconvertible texts are left out.
QStringList BuildZoneEntries(const QStringList &displays);

// The list the dialog shows: each entry without its first five characters.
QStringList ZoneDisplayTexts(const QStringList &zoneEntries);

// The integer value of the first two characters of the entry's code (0..26), or nullopt
// when `index` is not an entry of the list.
std::optional<int> TimeZoneHourCode(const QStringList &zoneEntries, int index);

// Display texts of the system's time zones: one per Windows zone id known to Qt's time-zone
// database, "(UTC+hh:mm) <Windows id>" with the zone's standard offset now ("(UTC) <id>" at 0).
QStringList SystemZoneDisplays();

} // namespace rovana::device
