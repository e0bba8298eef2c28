#pragma once
// Date-time values as day numbers: days since 30 December 1899, the fraction
// being the time of day. Item fields keep them as the decimal text of that
// number; 0 or a text that is not a number means "no date".
//
// Patterns are the program's date-time patterns, formatted with fixed English
// names and separators ("/" and ":") whatever the locale:
//   d dd        day without / with leading zero   ddd dddd  "Sun" / "Sunday"
//   ddddd       short date (m/d/yyyy)              dddddd    long date
//   m mm        month (minute right after h or hh) mmm mmmm  "Jan" / "January"
//   yy yyyy     two- / four-digit year             h hh      hour
//   n nn        minute                             s ss      second
//   z zzz       millisecond                        t tt      short / long time
//   AM/PM a/p   12-hour clock with the mark in the pattern's case
//   ampm        12-hour clock with "AM" / "PM"     c         short date and long time
//   /  :        date and time separator            "x" 'x'   literal text
// Any other character is copied.
#include <cstdint>
#include <string>
#include <string_view>

namespace ondo {

using TDateTime = double;

// The date-time of a calendar date and time; false when a part is out of range
// (year 1 to 9999).
bool EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                    int millisecond, TDateTime& value);

struct DateTimeParts {
  int year = 0, month = 0, day = 0, dayOfWeek = 0;  // day of week 0 = Sunday
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};
// The calendar parts of a date-time (rounded to the millisecond); false when
// it lies outside the years 1 to 9999 or is no finite number.
bool DecodeDateTime(TDateTime value, DateTimeParts& parts);

// The date-time formatted with a pattern; empty when the value is outside the
// years 1 to 9999.
std::string FormatDateTime(std::string_view pattern, TDateTime value);

// The number text formatted with the pattern; empty for 0 or a text that is
// not a number, unless `formatAnyway` asks to format it (as 0) all the same.
std::string FormatDateValue(std::string_view numberText, std::string_view pattern, bool formatAnyway);
// FormatDateValue with "mmmm dd, yyyy h:nn AM/PM" and with "yyyy-mm-dd".
std::string FormatLongDateTime(std::string_view numberText);
std::string FormatIsoDate(std::string_view numberText);

// Seconds since 1 January 1970 UTC as a local date-time; 0 when the
// conversion fails.
TDateTime UnixTimeToLocalDateTime(std::int64_t unixSeconds);

// Reads "year month day [hour minute [second [millisecond]] [AM|PM]]", the
// numbers as runs of digits, each optionally followed by one separator (space,
// "-", "/" or ":"). The ISO 8601 forms are read too: a "T" between date and
// time, and the milliseconds as a fraction after "." ("14:07:09.5" is 500
// ms). "12 AM" is midnight and "12 PM" noon. False when year,
// month or day is missing, an hour has no minute, or a part is out of range.
bool ParseNumericDateTime(std::string_view text, TDateTime& value);

// The fields of a system time record.
struct SystemTime {
  std::uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
  std::uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
};
// True when year, month, day, hour, minute and second agree (the day of week
// and the milliseconds are not compared).
bool SameSystemTime(const SystemTime& a, const SystemTime& b);

}  // namespace ondo
