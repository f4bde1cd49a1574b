/*
 * Checks the date type, a double that counts days, with the time of day as the fraction. Calendar
 * fields go through DateTimeFromCalendar and back through CalendarFromDateTime, and the parser's
 * results are held against the same conversion. Differences and the hour, minute and second
 * readers get values a hair off a whole second, because a double cannot hold most seconds exactly.
 * The cases also pin the ends of the range and the single value that stands for a failed parse.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/values/date_time.h"

namespace lumora {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

// Fields left out are zero, so a date alone means its midnight.
CalendarTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  CalendarTime t;
  t.year = y; t.month = mo; t.day = d; t.hour = h; t.minute = mi; t.second = s;
  return t;
}

// Day 0 is midnight of 1899-12-30, and noon adds 0.5. For 1 March 1900 the count is 2 days to 1
// January, 31 for January and 28 for February, which makes 61.
TEST(DateTime, DayNumbersOfKnownDates) {
  struct Case { CalendarTime time; double value; };
  const Case cases[] = {
      {At(1899, 12, 30), 0.0},
      {At(1970, 1, 1), 25569.0},
      {At(1970, 1, 1, 12), 25569.5},
      {At(1900, 3, 1), 61.0},  // 1900 has no 29 February
      {At(100, 1, 1), -657434.0},
      {At(9999, 12, 31), 2958465.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(DateTimeFromCalendar(c.time), c.value) << c.value;
    const CalendarTime back = CalendarFromDateTime(c.value);
    EXPECT_EQ(back.year, c.time.year);
    EXPECT_EQ(back.month, c.time.month);
    EXPECT_EQ(back.day, c.time.day);
    EXPECT_EQ(back.hour, c.time.hour);
  }
}

// Truncating on the way back could lose a second whenever the stored fraction falls just below it.
// The years 1600 and 1800 give negative day numbers, where the time of day must still count
// forward from midnight.
TEST(DateTime, CalendarRoundTripsAcrossTheRange) {
  const CalendarTime times[] = {At(1800, 6, 15, 12, 30, 1), At(2000, 2, 29, 23, 59, 59),
                                At(1600, 3, 1, 0, 0, 1), At(9999, 12, 30, 7, 8, 9)};
  for (const CalendarTime& t : times) {
    const CalendarTime back = CalendarFromDateTime(DateTimeFromCalendar(t));
    EXPECT_EQ(back.year, t.year);
    EXPECT_EQ(back.month, t.month);
    EXPECT_EQ(back.day, t.day);
    EXPECT_EQ(back.hour, t.hour);
    EXPECT_EQ(back.minute, t.minute);
    EXPECT_EQ(back.second, t.second);
  }
}

TEST(DateTime, ValuesOutsideTheRangeAreClamped) {
  EXPECT_EQ(ClampDateTime(-1e9), kEarliestDateTime);
  EXPECT_EQ(ClampDateTime(1e9), kLatestDateTime);
  EXPECT_EQ(CalendarFromDateTime(1e9).year, 9999);
  // The operand is clamped before the subtraction; otherwise the result would be 1e9 days.
  EXPECT_EQ(DateTimeDiff(1e9, 0.0, kUnitDays), 2958465.0);
}

TEST(TextToDateTime, TheInstallersText) {
  const DateTime t = TextToDateTime("1970-01-01 08:00:00");
  EXPECT_DOUBLE_EQ(t, 25569.333333333332);
  EXPECT_EQ(HourOf(t), 8);
  EXPECT_EQ(MinuteOf(t), 0);
  EXPECT_EQ(SecondOf(t), 0);
}

TEST(TextToDateTime, AcceptedForms) {
  struct Case { const char* text; CalendarTime time; };
  const Case cases[] = {
      {"2000-02-29", At(2000, 2, 29)},
      {"2024/1/2", At(2024, 1, 2)},
      {"2024.01.02 3:4:5", At(2024, 1, 2, 3, 4, 5)},
      {"2024-01-02-13-14-15", At(2024, 1, 2, 13, 14, 15)},
      {"2024:12:31 23:59", At(2024, 12, 31, 23, 59)},
      {"2024-01-02 10", At(2024, 1, 2, 10)},
      {" 2024-01-02 ", At(2024, 1, 2)},
      {"100-1-1", At(100, 1, 1)},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(TextToDateTime(c.text), DateTimeFromCalendar(c.time)) << c.text;
}

// A trailing blank is accepted above, but a trailing separator is not. Years run from 100 to 9999,
// and a month of three digits fails even when its value is valid.
TEST(TextToDateTime, InvalidTextsGiveTheFailedValue) {
  const char* const texts[] = {
      "", "abc", "2023-02-30", "1900-02-29", "2023-04-31", "2023-13-01", "2023-00-10",
      "2023-01-00", "2023-01", "2023", "0099-12-31", "10000-01-01", "2023-001-01",
      "2023-01-01 24:00:00", "2023-01-01 12:60", "2023-01-01 12:00:60", "2023-01-01x",
      "2023-01-01 12:00:00:01", "2023-01-01-", "2023_01_01",
  };
  for (const char* text : texts) EXPECT_EQ(TextToDateTime(text), kFailedDateTime) << text;
}

// Near day 45000 neighbouring doubles lie about 6e-7 seconds apart, so a true 3 seconds can come
// out slightly short. Plain truncation would make that 2, hence a result within a millionth of the
// next second counts as reached, while 2.99 still gives 2.
TEST(DateTimeDiff, SecondsRounding) {
  const DateTime base = TextToDateTime("2024-05-06 07:08:09");
  struct Case { double apart; double seconds; };
  const Case cases[] = {
      {0.0, 0.0},
      {2.99 * kSecond, 2.0},
      {(3.0 - 1e-6) * kSecond, 3.0},
      {3.0 * kSecond, 3.0},
      {-(3.0 - 1e-6) * kSecond, -3.0},  // the same magnitude both ways round
      {1.0, 86400.0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DateTimeDiff(base + c.apart, base, kUnitSeconds), c.seconds) << c.apart;
}

// The epoch's 08:00 cancels the clock's eight hours. What remains is 20800 days of 86400 seconds
// plus 40228 seconds for 11:10:28.
TEST(DateTimeDiff, SecondsSinceTheInstallersEpochAreUnixTimeAtUtcPlus8) {
  const DateTime epoch = TextToDateTime("1970-01-01 08:00:00");
  // 2026-12-13 11:10:28 UTC, seen on a clock eight hours ahead.
  EXPECT_EQ(DateTimeDiff(TextToDateTime("2026-12-13 19:10:28"), epoch, kUnitSeconds),
            1797160228.0);
}

// The two lie 30.75 days apart: 738 hours, or 4 whole weeks. Months and years compare calendar
// fields instead, so December to January counts as one of each although neither has fully passed.
TEST(DateTimeDiff, CoarserUnits) {
  const DateTime a = TextToDateTime("2024-01-31 12:00:00");
  const DateTime b = TextToDateTime("2023-12-31 18:00:00");
  EXPECT_EQ(DateTimeDiff(a, b, kUnitDays), 30.0);
  EXPECT_EQ(DateTimeDiff(a, b, kUnitHours), 738.0);
  EXPECT_EQ(DateTimeDiff(a, b, kUnitMinutes), 44280.0);
  EXPECT_EQ(DateTimeDiff(a, b, kUnitWeeks), 4.0);
  EXPECT_EQ(DateTimeDiff(a, b, kUnitMonths), 1.0);
  EXPECT_EQ(DateTimeDiff(a, b, kUnitYears), 1.0);
  // Truncation goes toward zero: -30.75 gives -30, not -31.
  EXPECT_EQ(DateTimeDiff(b, a, kUnitDays), -30.0);
}

// The three fields must round together: a millisecond before 08:00:00 reads 8, 0, 0, not 7, 59,
// 59. For -0.25 the day starts at -1, which leaves 0.75 of a day, or 18 hours.
TEST(DateTimeFields, RoundToTheNearestSecond) {
  struct Case { DateTime value; int hour, minute, second; };
  const Case cases[] = {
      {25569.0, 0, 0, 0},
      {25569.333333333332, 8, 0, 0},
      {25569.0 + (8 * 3600 - 1e-3) * kSecond, 8, 0, 0},
      {25569.0 + (13 * 3600 + 14 * 60 + 15) * kSecond, 13, 14, 15},
      {25569.0 - kSecond, 23, 59, 59},
      {-0.25, 18, 0, 0},  // days count on through midnight 1899-12-30
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HourOf(c.value), c.hour) << c.value;
    EXPECT_EQ(MinuteOf(c.value), c.minute) << c.value;
    EXPECT_EQ(SecondOf(c.value), c.second) << c.value;
  }
}

TEST(NowDateTime, WholeSecondsOfThisCentury) {
  const DateTime now = NowDateTime();
  const double seconds = now * 86400.0;
  EXPECT_NEAR(seconds, std::round(seconds), 1e-3);
  EXPECT_GE(CalendarFromDateTime(now).year, 2020);
}

}  // namespace
}  // namespace lumora
