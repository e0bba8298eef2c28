/*
 * Converts between calendar parts and a TDateTime, a count of days from 1899-12-30 whose fraction
 * is the time of day, and formats and parses such values. EncodeDateTime and DecodeDateTime hold
 * the arithmetic and must agree on how values before day zero are stored. Formatting decodes once
 * and lets AppendFormatted walk the pattern, calling itself for the tokens that stand for a whole
 * date or time. Parsing collects numbers with NumberReader and leaves the range checks to
 * EncodeDateTime.
 */
#include "core/text/dates.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "core/text/asciitext.h"
#include "core/text/numbers.h"

namespace ondo {

namespace {

namespace chr = std::chrono;

constexpr long long kMsPerDay = 86400000;
// Day 0, so 1900-01-01 is day 2.
const chr::sys_days kDayZero = chr::sys_days(chr::year(1899) / 12 / 30);

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// AppendFormatted expands these by calling itself, so they must not contain "t", "c" or a run of
// five or more "d", or the expansion would not end.
constexpr std::string_view kShortDate = "m/d/yyyy";
constexpr std::string_view kLongDate = "dddd, mmmm d, yyyy";
constexpr std::string_view kShortTime = "h:nn AMPM";
constexpr std::string_view kLongTime = "h:nn:ss AMPM";

// Pads with zeros up to `width` and never cuts: 5 at width 2 gives "05", 123 stays "123".
void AppendNumber(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  out += digits;
}

// Whether the hour at `pos` is shown on the 12-hour clock: an AM/PM mark
// comes before the next hour (quoted text does not count).
bool Uses12HourClock(std::string_view pattern, std::size_t pos) {
  bool quoted = false;
  for (; pos < pattern.size(); ++pos) {
    const char c = pattern[pos];
    if (c == '\'' || c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == 'a' || c == 'A')) {
      const std::string_view rest = pattern.substr(pos);
      // The first unquoted "a" decides: when no mark starts there, the hour is shown on the
      // 24-hour clock.
      return StartsWithNoCase(rest, "am/pm") || StartsWithNoCase(rest, "a/p") || StartsWithNoCase(rest, "ampm");
    } else if (!quoted && (c == 'h' || c == 'H')) {
      return false;
    }
  }
  return false;
}

// Handles one run of equal characters at a time. Letters count in either case, but a run ends
// where the case changes, so "Mm" is two tokens.
void AppendFormatted(std::string& out, std::string_view pattern, const DateTimeParts& t) {
  char lastToken = ' ';
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char starter = pattern[i];
    char token = AsciiUpper(starter);
    if (IsAsciiLetter(token)) {
      // An "m" directly after an hour token means minutes. Separators leave lastToken alone, so in
      // "hh:mm" the "mm" is the minute, while in "yyyy-mm" it is the month.
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    std::size_t count = 1;
    while (i + count < pattern.size() && pattern[i + count] == starter) ++count;
    switch (token) {
      case 'Y':
        if (count <= 2) {
          AppendNumber(out, t.year % 100, 2);
        } else {
          AppendNumber(out, t.year, 4);
        }
        break;
      case 'M':
        if (count <= 2) {
          AppendNumber(out, t.month, static_cast<int>(count));
        } else {
          const std::string_view name = kMonthNames[t.month - 1];
          out += count == 3 ? name.substr(0, 3) : name;
        }
        break;
      case 'D':
        if (count <= 2) {
          AppendNumber(out, t.day, static_cast<int>(count));
        } else if (count <= 4) {
          const std::string_view name = kDayNames[t.dayOfWeek];
          out += count == 3 ? name.substr(0, 3) : name;
        } else {
          AppendFormatted(out, count == 5 ? kShortDate : kLongDate, t);
        }
        break;
      case 'H': {
        int hour = t.hour;
        // Looks only behind this hour, so two hours in one pattern can use different clocks.
        if (Uses12HourClock(pattern, i + count)) {
          hour %= 12;
          // Hours 0 and 12 both show as 12; 15 shows as 3.
          if (hour == 0) hour = 12;
        }
        AppendNumber(out, hour, count == 1 ? 1 : 2);
        break;
      }
      case 'N': AppendNumber(out, t.minute, count == 1 ? 1 : 2); break;
      case 'S': AppendNumber(out, t.second, count == 1 ? 1 : 2); break;
      // Milliseconds are padded from three letters on: 7 gives "7" for "z" and "007" for "zzz".
      case 'Z': AppendNumber(out, t.millisecond, count < 3 ? 1 : 3); break;
      case 'T': AppendFormatted(out, count == 1 ? kShortTime : kLongTime, t); break;
      case 'C':
        AppendFormatted(out, kShortDate, t);
        // At exactly midnight the date stands alone.
        if (t.hour != 0 || t.minute != 0 || t.second != 0) {
          out += ' ';
          AppendFormatted(out, kLongTime, t);
        }
        break;
      case 'A': {
        const std::string_view rest = pattern.substr(i);
        const bool pm = t.hour >= 12;
        // The run length does not apply here: a mark has its own length, and any other "a" is
        // taken singly, so a mark may start at the next letter.
        count = 1;
        if (StartsWithNoCase(rest, "am/pm")) {
          // The text is copied from the pattern and keeps its case: "am/pm" gives "pm" in the
          // afternoon, "AM/PM" gives "PM".
          out += rest.substr(pm ? 3 : 0, 2);
          count = 5;
        } else if (StartsWithNoCase(rest, "a/p")) {
          out += rest.substr(pm ? 2 : 0, 1);
          count = 3;
        } else if (StartsWithNoCase(rest, "ampm")) {
          out += pm ? "PM" : "AM";
          count = 4;
        } else {
          out += starter;
        }
        break;
      }
      case '/': out += '/'; count = 1; break;
      case ':': out += ':'; count = 1; break;
      case '\'':
      case '"': {
        const std::size_t close = pattern.find(starter, i + 1);
        // An unclosed quote runs to the end of the pattern. For 'at' at i = 0 the closing quote is
        // at 3, so two characters are copied and count is 4.
        const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
        out += pattern.substr(i + 1, end - i - 1);
        count = (end < pattern.size() ? end + 1 : end) - i;
        break;
      }
      default:
        out += starter;
        count = 1;
        break;
    }
    i += count;
  }
}

// Cursor over the text read by ParseNumericDateTime.
struct NumberReader {
  std::string_view text;
  std::size_t pos = 0;

  bool AtDigit() const { return pos < text.size() && IsAsciiDigit(text[pos]); }
  bool Number(int& value) {
    if (!AtDigit()) return false;
    long long v = 0;
    while (AtDigit()) {
      // Further digits are read past but no longer added, so the value stays below 1000000 and
      // cannot overflow.
      if (v < 100000) v = v * 10 + (text[pos] - '0');
      ++pos;
    }
    value = static_cast<int>(v);  // capped far beyond every valid part
    return true;
  }
  // Passes over one separator at most, so a second one in a row makes the next Number fail.
  void SkipSeparator() {
    if (pos < text.size() && (text[pos] == ' ' || text[pos] == '-' || text[pos] == '/' || text[pos] == ':')) ++pos;
  }
  // The "T" between an ISO 8601 date and its time.
  void SkipTimeMark() {
    if (pos + 1 < text.size() && (text[pos] == 'T' || text[pos] == 't') && IsAsciiDigit(text[pos + 1])) ++pos;
  }
  // An ISO 8601 fraction of a second (".5", ".045") as milliseconds.
  bool Fraction(int& milliseconds) {
    if (pos + 1 >= text.size() || text[pos] != '.' || !IsAsciiDigit(text[pos + 1])) return false;
    ++pos;
    milliseconds = 0;
    // The first digit counts hundreds, so ".5" is 500 and ".045" is 45. From the fourth digit on
    // scale is 0, and the rest is cut off without rounding.
    for (int scale = 100; AtDigit(); ++pos, scale /= 10) milliseconds += (text[pos] - '0') * scale;
    return true;
  }
  // 0 none, 1 AM, 2 PM.
  int Mark() {
    const std::string_view rest = text.substr(pos);
    if (StartsWithNoCase(rest, "am") || StartsWithNoCase(rest, "pm")) {
      pos += 2;
      return AsciiUpper(rest[0]) == 'A' ? 1 : 2;
    }
    return 0;
  }
};

}  // namespace

// Leaves `value` untouched when it returns false.
bool EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                    TDateTime& value) {
  // The ranges are tested before the chrono types are built, since those hold a month or day in a
  // small unsigned number that may not keep a large one.
  if (year < 1 || year > 9999 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59 || millisecond < 0 || millisecond > 999 || month < 1 || month > 12 || day < 1 || day > 31) {
    return false;
  }
  const chr::year_month_day date{chr::year(year), chr::month(static_cast<unsigned>(month)),
                                 chr::day(static_cast<unsigned>(day))};
  // Catches days the month does not have, such as 30 February.
  if (!date.ok()) return false;
  const double days = static_cast<double>((chr::sys_days(date) - kDayZero).count());
  const double time = static_cast<double>(((hour * 60LL + minute) * 60 + second) * 1000 + millisecond) / kMsPerDay;
  // Before day zero the time is taken away, so that the fraction's size is still the time of day:
  // 1899-12-29 06:00 is day -1 and 0.25, stored as -1.25.
  value = days < 0 ? days - time : days + time;
  return true;
}

bool DecodeDateTime(TDateTime value, DateTimeParts& parts) {
  // Keeps the multiplication within the range of long long; the last day of year 9999 lies below
  // this limit.
  if (!std::isfinite(value) || std::fabs(value) > 3000000.0) return false;
  // Rounding to whole milliseconds before the split lets a time just short of midnight carry into
  // the next day: 1.9999999999 becomes day 2, 00:00.
  const long long total = std::llround(value * kMsPerDay);
  // Division cuts toward zero, the counterpart of EncodeDateTime: -1.25 gives day -1 and, from the
  // size of the rest, 06:00.
  const long long days = total / kMsPerDay;
  long long ms = (total < 0 ? -total : total) % kMsPerDay;
  const chr::sys_days date = kDayZero + chr::days(days);
  const chr::year_month_day ymd(date);
  const int year = static_cast<int>(ymd.year());
  if (year < 1 || year > 9999) return false;
  parts.year = year;
  parts.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  parts.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  // 0 is Sunday, as kDayNames expects.
  parts.dayOfWeek = static_cast<int>(chr::weekday(date).c_encoding());
  parts.millisecond = static_cast<int>(ms % 1000);
  ms /= 1000;
  parts.second = static_cast<int>(ms % 60);
  ms /= 60;
  parts.minute = static_cast<int>(ms % 60);
  parts.hour = static_cast<int>(ms / 60);
  return true;
}

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
  DateTimeParts parts;
  if (!DecodeDateTime(value, parts)) return {};
  std::string out;
  AppendFormatted(out, pattern, parts);
  return out;
}

std::string FormatDateValue(std::string_view numberText, std::string_view pattern, bool formatAnyway) {
  double value = 0;
  if (!TextToNumber(numberText, value)) value = 0;
  // Text that is no number counts as 0, and 0 means no date: the result is empty unless
  // formatAnyway asks for 1899-12-30 to be written.
  if (value == 0 && !formatAnyway) return {};
  return FormatDateTime(pattern, value);
}

// The value 1.5 gives "December 31, 1899 12:00 PM".
std::string FormatLongDateTime(std::string_view numberText) {
  return FormatDateValue(numberText, "mmmm dd, yyyy h:nn AM/PM", false);
}

std::string FormatIsoDate(std::string_view numberText) { return FormatDateValue(numberText, "yyyy-mm-dd", false); }

TDateTime UnixTimeToLocalDateTime(std::int64_t unixSeconds) {
  const auto seconds = static_cast<std::time_t>(unixSeconds);
  // Refuses seconds that do not fit where time_t is narrower than 64 bits. All failures here
  // return 0, which FormatDateValue takes as no date.
  if (static_cast<std::int64_t>(seconds) != unixSeconds) return 0;
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return 0;
  TDateTime value = 0;
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
  if (!EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, second, 0,
                      value)) {
    return 0;
  }
  return value;
}

// Reads year, month and day in that order, then an optional time. Digits without separators are
// one number, so "20240131" fails at the month. Text after the last part read is not looked at.
bool ParseNumericDateTime(std::string_view text, TDateTime& value) {
  NumberReader r{text};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  if (!r.Number(year)) return false;
  r.SkipSeparator();
  if (!r.Number(month)) return false;
  r.SkipSeparator();
  if (!r.Number(day)) return false;
  r.SkipSeparator();
  r.SkipTimeMark();
  int mark = 0;
  if (r.Number(hour)) {
    r.SkipSeparator();
    // An hour needs its minute: "2024-01-31 5" is refused.
    if (!r.Number(minute)) return false;
    r.SkipSeparator();
    mark = r.Mark();
    // Seconds are read only when no mark follows the minute, as in "2:07 PM".
    if (mark == 0 && r.Number(second)) {
      const bool fraction = r.Fraction(ms);
      r.SkipSeparator();
      mark = r.Mark();
      // Without a decimal fraction a fourth number is taken as plain milliseconds: "10:20:30:5"
      // means 5, where "10:20:30.5" means 500.
      if (!fraction && mark == 0 && r.Number(ms)) {
        r.SkipSeparator();
        mark = r.Mark();
      }
    }
  }
  // 2 PM becomes 14, 12 PM stays 12 and 12 AM becomes 0; an hour already above 12 is left as it
  // is.
  if (mark == 2 && hour < 12) hour += 12;
  if (mark == 1 && hour == 12) hour = 0;
  return EncodeDateTime(year, month, day, hour, minute, second, ms, value);
}

// Compares down to the second and looks at nothing finer.
bool SameSystemTime(const SystemTime& a, const SystemTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

}  // namespace ondo
