/*
 * Converts validated calendar fields to seconds since 1970 and back through day counts on a
 * March-based year, and formats a time as ISO-8601 text without a zone.
 */
#include "telemetry/FixTime.h"

#include <cstdio>

namespace rovana {

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Counting years from March puts the leap day last, so January and February belong to the
    // previous year; e.g. 1970-01-01 gives y 1969, doy 306, doe 135080, and the final subtraction
    // yields 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}
} // namespace

std::optional<FixTime> FixTimeFromCalendar(const CalendarTime &t)
{
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59)
        return std::nullopt;
    // Every field was range-checked above, so the seconds always fall inside the given day.
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

CalendarTime CalendarFromFixTime(FixTime s)
{
    // Floor division for negative times: -1 gives day -1 and rem 86399, i.e. 1969-12-31T23:59:59.
    int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    const int64_t rem = s - days * 86400;
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    CalendarTime t;
    t.day = int(doy - (153 * mp + 2) / 5 + 1);
    t.month = int(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 lie in the next civil year, undoing the shift made in DaysFromCivil.
    t.year = int(yoe + era * 400 + (t.month <= 2));
    t.hour = int(rem / 3600);
    t.minute = int(rem / 60 % 60);
    t.second = int(rem % 60);
    return t;
}

std::string FixTimeIsoText(FixTime s)
{
    const CalendarTime t = CalendarFromFixTime(s);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

} // namespace rovana
