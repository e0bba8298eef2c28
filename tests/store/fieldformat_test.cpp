#include "store/fieldformat.h"

#include <gtest/gtest.h>

#include "core/text/dates.h"
#include "core/text/numbers.h"

namespace ondo {
namespace {

std::string DayNumber(int year, int month, int day, int hour, int minute) {
  TDateTime value = 0;
  EXPECT_TRUE(EncodeDateTime(year, month, day, hour, minute, 0, 0, value));
  return FormatGeneral(value);
}

TEST(FieldFormatTest, EachKindFormatsItsValue) {
  struct Case {
    std::string text;
    int32_t kind;
    std::string shown;
  };
  const Case cases[] = {
      {"", kColumnNumber, ""},
      {"", kColumnFileFlags, ""},
      {"1234567", kColumnNumber, "1,234,567"},
      {"a\tb", kColumnText, "a b"},
      {"x\ty", 42, "x y"},  // an unknown kind keeps the text
      {"011", kColumnFileFlags, "Folder Indexed "},
      {"100", kColumnFileFlags, "Skipped "},
      {"1", kColumnFileFlags, ""},
      {DayNumber(2004, 1, 6, 14, 5), kColumnDateTime, "2004-01-06 2:05 PM"},
      {DayNumber(2004, 1, 6, 0, 30), kColumnDateTime, "2004-01-06 12:30 AM"},
      {"0", kColumnDateTime, ""},
      {DayNumber(1999, 12, 31, 23, 0), kColumnDate, "1999-12-31"},
      {"90", kColumnDuration, "1 hours"},
      {"0.25", kColumnPercent, "25%"},
      {"3600", kColumnReminder, "1.5 weeks"},
      {"line\r\nbreak\rand\ttab\nlf", kColumnOneLine, "line break and tab\nlf"},
      {"n/a", kColumnPercent, "n/a"},  // a stored value that is no number shows as it is
      {"n/a", kColumnReminder, "n/a"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFieldValue(c.text, c.kind), c.shown) << c.text << " kind " << c.kind;
}

TEST(FieldFormatTest, DurationsAndIntervals) {
  struct Case {
    const char* minutes;
    const char* duration;
    const char* interval;
  };
  const Case cases[] = {
      {"0", "0 minutes", "0 minutes"},
      {"45", "45 minutes", "45 minutes"},
      {"60", "1 hour", "1 hour"},
      {"100", "1 hours", "100 minutes"},      // interval: not a multiple of 15
      {"135", "2 hours", "2.25 hours"},
      {"480", "8 hours", "1 day"},
      {"720", "0.5 days", "1.5 days"},       // interval: a multiple of 240
      {"1200", "20 hours", "2.5 days"},      // 1200 itself is no week count
      {"1440", "1 day", "3 days"},
      {"2400", "1 days", "1 week"},
      {"3000", "2 days", "50 hours"},
      {"4800", "3 days", "2 weeks"},
      {"3600", "2 days", "1.5 weeks"},
      {"10080", "1 week", "21 days"},
      {"30240", "3 weeks", "63 days"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatJournalDuration(c.minutes), c.duration) << c.minutes;
    EXPECT_EQ(FormatReminderInterval(c.minutes), c.interval) << c.minutes;
  }
  EXPECT_THROW(FormatJournalDuration("soon"), EConvertError);
  EXPECT_THROW(FormatReminderInterval(""), EConvertError);
}

}  // namespace
}  // namespace ondo
