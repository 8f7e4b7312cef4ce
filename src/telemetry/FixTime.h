#pragma once
// Conversions of the recorder's calendar fields to and from FixTime (seconds since 1970).
#include "telemetry/ClipTelemetry.h"

#include <optional>
#include <string>

namespace rovana {

struct CalendarTime
{
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The moment of these calendar fields; empty when they do not form a valid date and time
// (month 1-12, a day of that month, hour 0-23, minute and second 0-59).
std::optional<FixTime> FixTimeFromCalendar(const CalendarTime &t);

CalendarTime CalendarFromFixTime(FixTime t);

// "2024-03-15T01:30:00": the time as it stands, without a zone.
std::string FixTimeIsoText(FixTime t);

} // namespace rovana
