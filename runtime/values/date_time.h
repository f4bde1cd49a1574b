// DateTime: days since 30 December 1899 00:00 local time as a double, the fraction
// being the time of day. No time zone is stored.
#pragma once
#include <cstdint>

#include "runtime/values/text.h"

namespace lumora {

using DateTime = double;

constexpr DateTime kEarliestDateTime = -657434.0;  // 0100-01-01 00:00:00
constexpr DateTime kLatestDateTime = 2958465.0;    // 9999-12-31 00:00:00
// What a text that is no valid date converts to.
constexpr DateTime kFailedDateTime = kEarliestDateTime;

struct CalendarTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Values outside the range are taken as its ends.
DateTime ClampDateTime(DateTime value);

// Proleptic Gregorian calendar, years 100..9999.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidCalendarTime(const CalendarTime& time);
// No validation; the fields may lie outside their ranges.
DateTime DateTimeFromCalendar(const CalendarTime& time);
// Clamped first, then rounded to the nearest second.
CalendarTime CalendarFromDateTime(DateTime value);

// The local clock, whole seconds.
DateTime NowDateTime();
// "year-month-day hour:minute:second"; separators "-", "/", "." or ":" (a blank also
// between day and hour); missing trailing parts are 0. kFailedDateTime when invalid.
DateTime TextToDateTime(const Text& text);

enum DateTimeUnit {
  kUnitYears = 1,
  kUnitQuarters = 2,
  kUnitMonths = 3,
  kUnitWeeks = 4,
  kUnitDays = 5,
  kUnitHours = 6,
  kUnitMinutes = 7,
  kUnitSeconds = 8,
};
// How many whole units `a` lies after `b`.
double DateTimeDiff(DateTime a, DateTime b, int unit);

int HourOf(DateTime value);
int MinuteOf(DateTime value);
int SecondOf(DateTime value);

}  // namespace lumora
