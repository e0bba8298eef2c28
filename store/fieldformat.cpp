/*
 * Makes stored field values readable. FormatFieldValue picks a formatter by column kind and
 * catches the conversion errors that the duration formatters raise; called directly, those two let
 * the error through.
 */
#include "store/fieldformat.h"

#include <cmath>

#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/strings.h"

namespace ondo {

namespace {

double MinutesOf(std::string_view text) {
  double value = 0;
  if (!TextToNumber(text, value)) throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return value;
}

// The remainder is exact, so whole minutes can be compared with zero directly.
bool MultipleOf(double value, double unit) { return std::fmod(value, unit) == 0; }

std::string Count(double value, const char* unit) { return FormatGeneral(value) + " " + unit; }

// Rounds down: 3000 minutes over 1440 is 2.08 and gives "2 days".
std::string WholeCount(double value, double unit, const char* name) {
  return FormatGeneral(std::floor(value / unit)) + " " + name;
}

}  // namespace

std::string FormatFileFlags(std::string_view flags) {
  std::string text;
  // Guards the reads of the three flags below. Each word brings its own blank, so a result that is
  // not empty ends in one.
  if (flags.size() < 3) return text;
  if (flags[2] == '1') text += "Folder ";
  if (flags[1] == '1') text += "Indexed ";
  if (flags[0] == '1') text += "Skipped ";
  return text;
}

std::string FormatJournalDuration(std::string_view minutes) {
  const double value = MinutesOf(minutes);
  if (value < 60) return Count(value, "minutes");
  if (value == 60) return "1 hour";
  // The exact values must come before the ranges below, or 720 would show as "12 hours".
  if (value == 720) return "0.5 days";
  if (value == 1440) return "1 day";
  if (value == 10080) return "1 week";
  // Tested from the largest unit down, since 20160 also passes the test for days.
  if (value >= 10080) return WholeCount(value, 10080, "weeks");
  if (value >= 1440) return WholeCount(value, 1440, "days");
  return WholeCount(value, 60, "hours");
}

std::string FormatReminderInterval(std::string_view minutes) {
  const double value = MinutesOf(minutes);
  if (value < 60) return Count(value, "minutes");
  if (value == 60) return "1 hour";
  if (value == 480) return "1 day";
  if (value == 2400) return "1 week";
  // 1200 itself goes on to the next line and gives "2.5 days".
  if (value > 1200 && MultipleOf(value, 1200)) return Count(value / 2400, "weeks");
  if (MultipleOf(value, 240)) return Count(value / 480, "days");
  // 100 stays "100 minutes", while 90 is a multiple of 15 and becomes "1.5 hours".
  if (!MultipleOf(value, 15)) return Count(value, "minutes");
  return Count(value / 60, "hours");
}

namespace {

std::string FormattedByKind(std::string_view text, int32_t kind) {
  switch (kind) {
    case kColumnNumber: return InsertThousandsSeparators(text);
    case kColumnDateTime: return FormatDateValue(text, kColumnDateTimePattern, false);
    case kColumnFileFlags: return FormatFileFlags(text);
    case kColumnDate: return FormatIsoDate(text);
    case kColumnDuration: return FormatJournalDuration(text);
    case kColumnPercent: return FormatPercent(text);
    case kColumnReminder: return FormatReminderInterval(text);
    case kColumnOneLine: return LineBreaksToSpaces(text);
    default: return std::string(text);
  }
}

}  // namespace

std::string FormatFieldValue(std::string_view text, int32_t kind) {
  if (text.empty()) return "";
  std::string shown;
  try {
    shown = FormattedByKind(text, kind);
  } catch (const EConvertError&) {
    shown = std::string(text);  // a stored value that is no number shows as it is
  }
  // Runs last, so it also covers text kept after a failed conversion.
  ReplaceOrRemoveChar(shown, '\t', ' ');
  return shown;
}

}  // namespace ondo
