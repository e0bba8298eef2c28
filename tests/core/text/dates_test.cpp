/*
 * Checks date values that count days from 1899-12-30, with the time of day as the fraction.
 * Encoding and decoding convert between such values and calendar fields, and the formatting and
 * parsing tests build on that. The helper At supplies values through EncodeDateTime, so a fault
 * there shows up in many tests at once. The Unix time test changes the time zone of the whole
 * process for its duration.
 */
#include "core/text/dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

using namespace ondo;

namespace {

// A refused date marks the calling test as failed but does not stop it.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  TDateTime v = 0;
  EXPECT_TRUE(EncodeDateTime(y, mo, d, h, mi, s, ms, v));
  return v;
}

}  // namespace

TEST(DayNumbers, EncodeAndDecode) {
  EXPECT_EQ(At(1899, 12, 30), 0.0);
  EXPECT_EQ(At(1900, 1, 1), 2.0);
  EXPECT_EQ(At(2000, 1, 1, 12), 36526.5);
  EXPECT_EQ(At(1899, 12, 29, 6), -1.25);  // before day zero the time still counts forward

  // The fourth field is the weekday, with Monday as 1 and Saturday as 6. Times are rounded to
  // milliseconds: 0.00000001 of a day is 0.864 ms, so the third value ends at 23:59:59.999, while
  // the fourth lies 0.0864 ms before midnight and moves on to January 2.
  struct Case {
    double value;
    DateTimeParts want;
  } cases[] = {
      {36526.5, {2000, 1, 1, 6, 12, 0, 0, 0}},
      {-1.25, {1899, 12, 29, 5, 6, 0, 0, 0}},
      {45292.99999999, {2024, 1, 1, 1, 23, 59, 59, 999}},
      {45292.999999999, {2024, 1, 2, 2, 0, 0, 0, 0}},  // rounds to the next day
  };
  for (const auto& c : cases) {
    DateTimeParts p;
    ASSERT_TRUE(DecodeDateTime(c.value, p)) << c.value;
    EXPECT_EQ(std::tie(p.year, p.month, p.day, p.dayOfWeek, p.hour, p.minute, p.second, p.millisecond),
              std::tie(c.want.year, c.want.month, c.want.day, c.want.dayOfWeek, c.want.hour, c.want.minute,
                       c.want.second, c.want.millisecond))
        << c.value;
  }
}

TEST(DayNumbers, OutOfRangeIsRefused) {
  TDateTime v = 0;
  // 2023 is no leap year. Years run from 1 to 9999, and hour 24 is not taken as the next midnight.
  EXPECT_FALSE(EncodeDateTime(2023, 2, 29, 0, 0, 0, 0, v));
  EXPECT_FALSE(EncodeDateTime(0, 1, 1, 0, 0, 0, 0, v));
  EXPECT_FALSE(EncodeDateTime(10000, 1, 1, 0, 0, 0, 0, v));
  EXPECT_FALSE(EncodeDateTime(2024, 1, 1, 24, 0, 0, 0, v));
  DateTimeParts p;
  // 3000000 days lead past the year 9999. The last two values are not-a-number and infinity, which
  // plain range comparisons can easily let through.
  for (double bad : {1e300, -1e300, 3000000.0, std::nan(""), 1.0 / 0.0}) EXPECT_FALSE(DecodeDateTime(bad, p)) << bad;
  EXPECT_EQ(FormatDateTime("yyyy", 1e300), "");
}

TEST(FormatDateTime, Patterns) {
  const TDateTime afternoon = At(2024, 3, 5, 14, 7, 9, 45);
  const TDateTime morning = At(2024, 11, 23, 0, 30, 0, 0);
  // "mm" is the month in "yyyy-mm-dd" but the minutes after an hour, as in "hh:mm:ss". A marker
  // such as "AM/PM" turns "h" to the 12-hour clock, so 0:30 prints as 12:30. Quoted text is copied
  // as it is, an unclosed quote runs to the end, and "c" leaves out the time at midnight.
  struct Case {
    const char* pattern;
    TDateTime value;
    const char* want;
  } cases[] = {
      {"mmmm dd, yyyy h:nn AM/PM", afternoon, "March 05, 2024 2:07 PM"},
      {"mmmm dd, yyyy h:nn AM/PM", morning, "November 23, 2024 12:30 AM"},
      {"yyyy-mm-dd", afternoon, "2024-03-05"},
      {"yyyy-mm-dd h:nn AM/PM", morning, "2024-11-23 12:30 AM"},
      {"m\"/\"dd\"/\"yyyy h\":\"nn\":\"ss\":\"zzz AM/PM", afternoon, "3/05/2024 2:07:09:045 PM"},
      {"yyyymmddhhnnss", afternoon, "20240305140709"},
      {"hh:mm:ss", afternoon, "14:07:09"},
      {"h:mm am/pm", afternoon, "2:07 pm"},
      {"h a/p", morning, "12 a"},
      {"h ampm", afternoon, "2 PM"},
      {"ddd dddd d mmm yy", afternoon, "Tue Tuesday 5 Mar 24"},
      {"ddddd", afternoon, "3/5/2024"},
      {"dddddd", afternoon, "Tuesday, March 5, 2024"},
      {"t|tt", afternoon, "2:07 PM|2:07:09 PM"},
      {"c", afternoon, "3/5/2024 2:07:09 PM"},
      {"c", At(2024, 3, 5), "3/5/2024"},
      {"z", afternoon, "45"},
      {"'h' \"unclosed", afternoon, "h unclosed"},
      {"", afternoon, ""},
      {"x#", afternoon, "x#"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, c.value), c.want) << c.pattern;
}

TEST(FormatDateValue, NumberTexts) {
  // Zero and text that is no number count as no date and give nothing, unless "anyway" is set,
  // which prints them as day zero. Day 45356 is 2024-03-05, and its fraction .5 is noon.
  struct Case {
    const char* text;
    bool anyway;
    const char* want;
  } cases[] = {
      {"45356.5", false, "2024-03-05 12:00"},
      {" 45356 ", false, "2024-03-05 00:00"},
      {"0", false, ""},
      {"0", true, "1899-12-30 00:00"},
      {"", false, ""},
      {"abc", false, ""},
      {"abc", true, "1899-12-30 00:00"},
      {"45356x", false, ""},
      {"1e300", false, ""},
      {"nan", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateValue(c.text, "yyyy-mm-dd hh:nn", c.anyway), c.want) << c.text;
  EXPECT_EQ(FormatLongDateTime("45356.75"), "March 05, 2024 6:00 PM");
  EXPECT_EQ(FormatLongDateTime("0"), "");
  EXPECT_EQ(FormatIsoDate("45356.75"), "2024-03-05");
  EXPECT_EQ(FormatIsoDate("no date"), "");
}

TEST(UnixTime, ToLocalDateTime) {
  // The C library reads TZ again at tzset, so each change needs that call to take effect.
  setenv("TZ", "UTC", 1);
  tzset();
  // 25569 is the day number of 1970-01-01. The next case adds a day and a half in seconds.
  EXPECT_EQ(UnixTimeToLocalDateTime(0), 25569.0);
  EXPECT_EQ(UnixTimeToLocalDateTime(86400 + 43200), 25570.5);
  // EST5 lies five hours behind UTC without summer time, so second 0 falls on 19:00 of the day
  // before.
  setenv("TZ", "EST5", 1);
  tzset();
  EXPECT_EQ(UnixTimeToLocalDateTime(0), At(1969, 12, 31, 19));
  unsetenv("TZ");
  tzset();
  // A time beyond the calendar gives 0.0 instead of an overflowed date.
  EXPECT_EQ(UnixTimeToLocalDateTime(INT64_MAX), 0.0);
}

TEST(ParseNumericDateTime, Texts) {
  // 12 PM is noon and 12 AM is hour 0. A fraction after a dot counts as part of a second, so ".5"
  // is 500 ms. A "T" with nothing after it is accepted as a bare date, but an hour without minutes
  // is refused.
  struct Case {
    const char* text;
    bool ok;
    TDateTime want;
  } cases[] = {
      {"2024-03-05 12:30 PM", true, At(2024, 3, 5, 12, 30)},
      {"2024/03/05 1:05 pm", true, At(2024, 3, 5, 13, 5)},
      {"2024-03-05 1:05am", true, At(2024, 3, 5, 1, 5)},
      {"2024-03-05 12:10 AM", true, At(2024, 3, 5, 0, 10)},
      {"2024-03-05", true, At(2024, 3, 5)},
      {"2024 3 5 14:07:09", true, At(2024, 3, 5, 14, 7, 9)},
      {"2024-03-05 2:07:09 PM", true, At(2024, 3, 5, 14, 7, 9)},
      {"2024-03-05 14:07:09:045", true, At(2024, 3, 5, 14, 7, 9, 45)},
      {"2024-03-05 2:07:09:045 pm", true, At(2024, 3, 5, 14, 7, 9, 45)},
      {"2024-03-05T14:07:09", true, At(2024, 3, 5, 14, 7, 9)},
      {"2024-03-05T14:07", true, At(2024, 3, 5, 14, 7)},
      {"2024-03-05T14:07:09.045", true, At(2024, 3, 5, 14, 7, 9, 45)},
      {"2024-03-05t14:07:09.5", true, At(2024, 3, 5, 14, 7, 9, 500)},
      {"2024-03-05T", true, At(2024, 3, 5)},
      {"20240305", false, 0},
      {"2024-03", false, 0},
      {"2024-03-", false, 0},
      {"", false, 0},
      {"March 5, 2024", false, 0},
      {"2024-03-05 14", false, 0},
      {"2024-13-05", false, 0},
      {"2024-02-30", false, 0},
      {"2024-03-05 25:00", false, 0},
      {"99999999999999999999-1-1", false, 0},
  };
  for (const auto& c : cases) {
    // -7 matches no expected value, so a success that forgets to store its result is caught.
    TDateTime value = -7;
    EXPECT_EQ(ParseNumericDateTime(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.want) << c.text;
    }
  }
}

TEST(SameSystemTime, IgnoresWeekdayAndMilliseconds) {
  // The third field is the weekday and the fourth the day, so this is Tuesday, March 5.
  const SystemTime a{2024, 3, 2, 5, 14, 7, 9, 45};
  SystemTime b = a;
  b.dayOfWeek = 6;
  b.milliseconds = 999;
  EXPECT_TRUE(SameSystemTime(a, b));
  // Raises one field at a time through a member pointer, so leaving a field out of the comparison
  // would fail for that field.
  for (auto field : {&SystemTime::year, &SystemTime::month, &SystemTime::day, &SystemTime::hour,
                     &SystemTime::minute, &SystemTime::second}) {
    SystemTime c = a;
    c.*field += 1;
    EXPECT_FALSE(SameSystemTime(a, c));
  }
}
