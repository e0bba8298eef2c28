#pragma once
// Display texts of stored field values, by the display kind of the column
// that shows them.
#include <cstdint>
#include <string>
#include <string_view>

namespace ondo {

// Display kinds of a column.
enum TColumnKind : uint8_t {
  kColumnText = 0,          // as stored
  kColumnNumber = 1,        // thousands separators
  kColumnDateTime = 2,      // "yyyy-mm-dd h:nn AM/PM"
  kColumnFileFlags = 3,     // FormatFileFlags
  kColumnDate = 4,          // "yyyy-mm-dd"
  kColumnDuration = 5,      // FormatJournalDuration
  kColumnPercent = 6,       // FormatPercent
  kColumnReminder = 7,      // FormatReminderInterval
  kColumnOneLine = 8,       // line breaks and tabs made blanks
};

// The date-time pattern of date-time columns.
inline constexpr const char* kColumnDateTimePattern = "yyyy-mm-dd h:nn AM/PM";

// The display text of a stored value: empty stays empty; the kind picks the
// formatter (an unknown kind keeps the text); every tab of the result becomes
// a blank. A value that a number kind cannot read shows as stored.
std::string FormatFieldValue(std::string_view text, int32_t kind);

// Three flag characters: "1" at the third gives "Folder ", at the second
// "Indexed ", at the first "Skipped ", appended in that order; empty for a
// text shorter than three characters.
std::string FormatFileFlags(std::string_view flags);

// A journal entry's duration in minutes: below 60 "<n> minutes"; 60 "1 hour";
// 720 "0.5 days"; 1440 "1 day"; 10080 "1 week"; otherwise whole weeks from
// 10080 on, whole days from 1440 on, whole hours from 60 on. Raises
// EConvertError for a text that is no number.
std::string FormatJournalDuration(std::string_view minutes);

// A task's reminder or work interval in minutes, in working days of 8 hours
// and weeks of 5 days: below 60 "<n> minutes"; 60 "1 hour"; 480 "1 day";
// 2400 "1 week"; above 1200 and a multiple of 1200 weeks ("1.5 weeks" for
// 3600); else a multiple of 240 days; else not a multiple of 15 minutes; else
// hours. Raises EConvertError for a text that is no number.
std::string FormatReminderInterval(std::string_view minutes);

}  // namespace ondo
