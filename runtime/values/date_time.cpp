/*
 * Turns calendar fields, text and the local clock into DateTime values and back, and measures the
 * distance between two of them. Dates pass through a day number counted from 1970-01-01, which
 * kDateTimeEpochDays shifts to the DateTime epoch. In the other direction a value is clamped,
 * rounded once to whole seconds and split into day and second of day, so the calendar fields agree
 * with HourOf, MinuteOf and SecondOf. Text is validated as fields before it is converted.
 */
#include "runtime/values/date_time.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "runtime/values/text_ops.h"

namespace lumora {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Day number of 1899-12-30 counted from 1970-01-01.
constexpr int64_t kDateTimeEpochDays = -25569;
// Added before truncating to whole seconds, so a value stored a hair short still counts.
constexpr double kSecondRounding = 5.787037037037037e-6;

// Days since 1970-01-01 of a proleptic Gregorian date (month may be any value 1..12).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years run from March here, so the leap day comes last and shifts no later month. For
  // 1970-01-01 y becomes 1969, the era 4, the year of the era 369 and the day of the year 306;
  // 584388 + 135080 - 719468 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  // The 153/5 term gives the days before a month counted from March: 0, 31, 61, 92 and so on.
  const int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Undoes DaysFromCivil on the same March-based years; January and February go back to the
// following calendar year at the end.
void CivilFromDays(int64_t z, CalendarTime& out) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  // Leap days are taken out before dividing by 365; otherwise the last day of an era, 146096,
  // would give year 400 instead of 399.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  out.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  out.year = static_cast<int>(yearOfEra + era * 400 + (out.month <= 2));
}

// Rounds toward negative infinity where plain division rounds toward zero, so a moment before the
// epoch falls in the earlier day: FloorDiv(-1, 86400) is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads 1..maxDigits decimal digits at `pos`.
bool ReadNumber(const std::string& s, size_t& pos, size_t maxDigits, int& value) {
  size_t digits = 0;
  value = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    // A longer run of digits fails rather than being split between two fields.
    if (++digits > maxDigits) return false;
    value = value * 10 + (s[pos++] - '0');
  }
  return digits > 0;
}

bool IsDateSeparator(char c) { return c == '-' || c == '/' || c == '.' || c == ':'; }

// Whole seconds of local time in the day, and day number, of a clamped value.
int64_t TotalSeconds(DateTime value) {
  return std::llround(ClampDateTime(value) * static_cast<double>(kSecondsPerDay));
}

// For -0.25 the total is -21600 seconds, which is day -1 and second 64800: 18:00 on the day before
// the epoch.
int SecondOfDay(DateTime value) {
  const int64_t total = TotalSeconds(value);
  return static_cast<int>(total - FloorDiv(total, kSecondsPerDay) * kSecondsPerDay);
}

}  // namespace

DateTime ClampDateTime(DateTime value) {
  // NaN compares false with both limits and would pass through min and max unchanged.
  if (std::isnan(value)) return kEarliestDateTime;
  return std::min(std::max(value, kEarliestDateTime), kLatestDateTime);
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidCalendarTime(const CalendarTime& t) {
  return t.year >= 100 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 &&
         t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

DateTime DateTimeFromCalendar(const CalendarTime& t) {
  const int64_t days = DaysFromCivil(t.year, t.month, t.day) - kDateTimeEpochDays;
  const int64_t seconds = int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second;
  return static_cast<double>(days) + static_cast<double>(seconds) / kSecondsPerDay;
}

CalendarTime CalendarFromDateTime(DateTime value) {
  const int64_t total = TotalSeconds(value);
  const int64_t days = FloorDiv(total, kSecondsPerDay);
  const int64_t second = total - days * kSecondsPerDay;
  CalendarTime t;
  CivilFromDays(days + kDateTimeEpochDays, t);
  t.hour = static_cast<int>(second / 3600);
  t.minute = static_cast<int>(second / 60 % 60);
  t.second = static_cast<int>(second % 60);
  return t;
}

DateTime NowDateTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  CalendarTime t;
  t.year = now.wYear;
  t.month = now.wMonth;
  t.day = now.wDay;
  t.hour = now.wHour;
  t.minute = now.wMinute;
  // The milliseconds are left out, so the time is cut to the second, not rounded.
  t.second = now.wSecond;
  return DateTimeFromCalendar(t);
}

DateTime TextToDateTime(const Text& text) {
  const std::string& s = text.str();
  size_t pos = 0;
  while (pos < s.size() && s[pos] == ' ') ++pos;

  int fields[6] = {};
  static const size_t kMaxDigits[6] = {4, 2, 2, 2, 2, 2};
  if (!ReadNumber(s, pos, kMaxDigits[0], fields[0])) return kFailedDateTime;
  for (int f = 1; f < 6 && pos < s.size(); ++f) {
    // Blanks stand in for a separator only before the hour; if nothing follows them, they were
    // trailing blanks and the time stays 0.
    if (f == 3 && s[pos] == ' ') {
      while (pos < s.size() && s[pos] == ' ') ++pos;
      if (pos == s.size()) break;
    } else if (IsDateSeparator(s[pos])) {
      ++pos;
    } else {
      break;
    }
    if (!ReadNumber(s, pos, kMaxDigits[f], fields[f])) return kFailedDateTime;
  }
  while (pos < s.size() && s[pos] == ' ') ++pos;
  if (pos != s.size()) return kFailedDateTime;

  CalendarTime t;
  t.year = fields[0];
  t.month = fields[1];
  t.day = fields[2];
  t.hour = fields[3];
  t.minute = fields[4];
  t.second = fields[5];
  // Missing fields are still 0 here, so only the time may be left out: "2024-5-6" is midnight,
  // while "2024-5" has day 0 and fails.
  if (!IsValidCalendarTime(t)) return kFailedDateTime;
  return ClampDateTime(DateTimeFromCalendar(t));
}

double DateTimeDiff(DateTime a, DateTime b, int unit) {
  a = ClampDateTime(a);
  b = ClampDateTime(b);
  // The rounding goes away from zero, so b - a gives exactly the negative of a - b.
  const double days = a - b;
  const double seconds = days * static_cast<double>(kSecondsPerDay) +
                         (days < 0 ? -kSecondRounding : kSecondRounding);
  switch (unit) {
    case kUnitSeconds: return RealToInt(seconds);
    // Integer division drops the incomplete unit toward zero: 119 seconds are 1 minute, -119 are
    // -1.
    case kUnitMinutes: return static_cast<double>(RealToInt64(seconds) / 60);
    case kUnitHours: return static_cast<double>(RealToInt64(seconds) / 3600);
    case kUnitDays: return static_cast<double>(RealToInt64(seconds) / kSecondsPerDay);
    case kUnitWeeks: return static_cast<double>(RealToInt64(seconds) / (7 * kSecondsPerDay));
    default: break;
  }
  // Years, quarters and months compare calendar fields, not elapsed time: from 31 December to 1
  // January is 1 in each of the three units.
  const CalendarTime ta = CalendarFromDateTime(a);
  const CalendarTime tb = CalendarFromDateTime(b);
  switch (unit) {
    case kUnitYears: return ta.year - tb.year;
    case kUnitQuarters:
      return (ta.year * 4 + (ta.month - 1) / 3) - (tb.year * 4 + (tb.month - 1) / 3);
    case kUnitMonths: return (ta.year * 12 + ta.month) - (tb.year * 12 + tb.month);
    default: return 0;
  }
}

int HourOf(DateTime value) { return SecondOfDay(value) / 3600; }
int MinuteOf(DateTime value) { return SecondOfDay(value) / 60 % 60; }
int SecondOf(DateTime value) { return SecondOfDay(value) % 60; }

}  // namespace lumora
