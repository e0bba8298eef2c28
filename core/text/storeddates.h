#pragma once
// The one text form of dates, times and numbers kept in settings files and the
// registry, independent of the user's locale, so that a stored value stays
// readable after the locale changes:
//   date       "M/d/yyyy"               12/27/2026
//   time       "h:mm:ss AP"             4:01:40 PM
//   date-time  date, a blank, the time  12/27/2026 4:01:40 PM
//   float      shortest decimal text with "." that reads back to the same value
// Parsing is forgiving: blanks around the text are ignored, the time may lack
// seconds or be written on a 24-hour clock, a date-time may be a date alone
// (midnight), and ISO 8601 ("2026-12-27T16:01:40") is read too.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>
#include <string>
#include <string_view>

namespace ondo {

std::string FormatStoredDate(const QDate& date);
std::string FormatStoredTime(const QTime& time);
std::string FormatStoredDateTime(const QDateTime& dateTime);
std::string FormatStoredFloat(double value);

std::optional<QDate> ParseStoredDate(std::string_view text);
std::optional<QTime> ParseStoredTime(std::string_view text);
std::optional<QDateTime> ParseStoredDateTime(std::string_view text);
std::optional<double> ParseStoredFloat(std::string_view text);

}  // namespace ondo
