#include "store/mail/maildates.h"

#include <QDateTime>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "store/mail/mimecodecs.h"

namespace ondo {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr double kSecondsPerDay = 86400.0;

// The whole text as a decimal number (an optional sign, then digits); false
// for anything else.
bool ReadNumber(std::string_view text, int& value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() && !text.empty();
}

int NumberOrZero(std::string_view text) {
  int value = 0;
  return ReadNumber(text, value) ? value : 0;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The month of a name ("Jan" .. "Dec", any case, longer forms such as
// "January" or "Sept" by their first three letters); 0 when unknown.
int MonthOfName(std::string_view name) {
  if (name.size() < 3) return 0;
  for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
    const char* month = kMonthNames[m];
    if (AsciiLower(name[0]) == AsciiLower(month[0]) && AsciiLower(name[1]) == AsciiLower(month[1]) &&
        AsciiLower(name[2]) == AsciiLower(month[2])) {
      return static_cast<int>(m) + 1;
    }
  }
  return 0;
}

// The zone's offset east of UTC in seconds; false when a five-character zone
// is not a sign and four digits.
bool ZoneSeconds(std::string_view zone, int& seconds) {
  seconds = 0;
  zone = TrimBlanks(zone);
  if (zone.size() != 5 || zone == "GMT") return true;
  int hours = 0, minutes = 0;
  for (std::size_t i = 1; i < 5; ++i) {
    if (zone[i] < '0' || zone[i] > '9') return false;
  }
  ReadNumber(zone.substr(1, 2), hours);
  ReadNumber(zone.substr(3, 2), minutes);
  seconds = (hours * 60 + minutes) * 60;
  if (zone[0] == '-') seconds = -seconds;
  return true;
}

TDateTime LocalDateTimeOf(const QDateTime& moment) {
  const QDateTime local = moment.toLocalTime();
  const QDate d = local.date();
  const QTime t = local.time();
  TDateTime value = 0;
  if (!local.isValid() ||
      !EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(), value)) {
    return 0;
  }
  return value;
}

// The moment of a date-time given in the time spec; invalid when out of range.
QDateTime MomentOf(TDateTime value, Qt::TimeSpec spec) {
  DateTimeParts p;
  if (!DecodeDateTime(value, p)) return {};
  return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.millisecond), spec);
}

}  // namespace

TDateTime ParseMailDate(std::string_view text) {
  std::array<std::string_view, 8> fields{};
  std::array<std::size_t, 8> starts{};
  int f = !text.empty() && text[0] >= '0' && text[0] <= '9' ? 1 : 0;
  starts.fill(std::string_view::npos);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '/' || c == ':') {
      f = c == ' ' && f == 5 ? 7 : f + 1;
      continue;
    }
    if (f < 1 || f > 7) continue;
    // A zone glued to the time ("00:01+0000", "10:30:00GMT") starts at its
    // sign or first letter.
    if (f >= 4 && f <= 6 && starts[f] != std::string_view::npos &&
        (c == '+' || c == '-' || (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z')))
      f = 7;
    // Each field is one run of the text: it is appended to only while f
    // stays on it, which ends at the next separator.
    if (starts[f] == std::string_view::npos) starts[f] = i;
    fields[f] = text.substr(starts[f], i + 1 - starts[f]);
  }
  const std::string_view monthText = fields[2];
  if (monthText.empty()) return 0;
  int month = 0;
  if (monthText[0] >= '0' && monthText[0] <= '9') month = NumberOrZero(monthText);
  else month = MonthOfName(monthText);
  if (month == 0) return 0;
  int year = NumberOrZero(fields[3]);
  if (year >= 0 && year < 100) year += year >= 50 ? 1900 : 2000;
  int zoneSeconds = 0;
  if (!ZoneSeconds(fields[7], zoneSeconds)) return 0;

  const QDate date(year, month, NumberOrZero(fields[1]));
  const QTime time(NumberOrZero(fields[4]), NumberOrZero(fields[5]), NumberOrZero(fields[6]));
  if (!date.isValid() || !time.isValid()) return 0;
  const QDateTime utc = QDateTime(date, time, Qt::UTC).addSecs(-zoneSeconds);
  return LocalDateTimeOf(utc);
}

std::string FormatMailDate(TDateTime localDateTime) {
  DateTimeParts p;
  if (!DecodeDateTime(localDateTime, p)) return {};
  const int offset = static_cast<int>(std::lround(LocalUtcOffsetAtLocal(localDateTime) * kSecondsPerDay / 60));
  char zone[8] = "GMT";
  if (offset != 0) {
    const int a = std::abs(offset);
    std::snprintf(zone, sizeof zone, "%c%02d%02d", offset < 0 ? '-' : '+', (a / 60) % 100, a % 60);
  }
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %s", kDayNames[static_cast<std::size_t>(p.dayOfWeek) % 7],
                p.day, kMonthNames[static_cast<std::size_t>(p.month - 1) % 12], p.year, p.hour, p.minute, p.second, zone);
  return text;
}

double LocalUtcOffset() { return QDateTime::currentDateTime().offsetFromUtc() / kSecondsPerDay; }

double LocalUtcOffsetAtUtc(TDateTime utcDateTime) {
  const QDateTime moment = MomentOf(utcDateTime, Qt::UTC);
  return moment.isValid() ? moment.toLocalTime().offsetFromUtc() / kSecondsPerDay : 0.0;
}

double LocalUtcOffsetAtLocal(TDateTime localDateTime) {
  const QDateTime moment = MomentOf(localDateTime, Qt::LocalTime);
  return moment.isValid() ? moment.offsetFromUtc() / kSecondsPerDay : 0.0;
}

TDateTime FileTimeToLocalDateTime(std::uint64_t fileTime) {
  if (fileTime == 0) return 0;
  constexpr std::int64_t kUnixEpochMs = 11644473600000LL;  // 1601-01-01 to 1970-01-01
  const auto ms = static_cast<std::int64_t>(fileTime / 10000) - kUnixEpochMs;
  return LocalDateTimeOf(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
}

}  // namespace ondo
