/*
 * Checks the conversions between mail date text, FILETIME counts and local TDateTime values.
 * Results are local time, so each test first fixes the zone with a TimeZoneGuard; without it they
 * would depend on the machine. At builds the expected dates, and 0 or an empty string is the
 * answer for input that cannot be converted.
 */
#include "store/mail/maildates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "tests/support/timezone_guard.h"

using namespace ondo;
using ondo::test::TimeZoneGuard;

namespace {

TDateTime At(int year, int month, int day, int hour, int minute, int second = 0) {
  TDateTime value = 0;
  EncodeDateTime(year, month, day, hour, minute, second, 0, value);
  return value;
}

// Zero, the result of a failed parse, gets its own text so that failures fit the same table as
// real dates.
std::string Text(TDateTime value) { return value == 0 ? "0" : FormatDateTime("yyyy-mm-dd hh:nn:ss", value); }

}  // namespace

TEST(MailDates, ParseMailDateTable) {
  TimeZoneGuard zone("Europe/Berlin");  // +0100 in winter, +0200 in summer
  struct Case {
    const char* text;
    const char* local;
  };
  // The zone in the text is taken off and Berlin's added: 12:00 -0500 is 17:00 UTC, and with the
  // summer +0200 it reads 19:00.
  const Case cases[] = {
      {"Tue, 6 Jan 2004 10:30:00 +0100", "2004-01-06 10:30:00"},
      {"6 Jan 04 10:30 GMT", "2004-01-06 11:30:00"},
      {"Tue, 6 feb 2004 10:30:00 GMT", "2004-02-06 11:30:00"},  // month names in any case
      {"Tue, 6 FEB 2004 10:30:00 GMT", "2004-02-06 11:30:00"},
      {"Tue, 6 Foo 2004 10:30:00 GMT", "0"},                      // an unknown month name
      {"Tue, 31 Feb 2004", "0"},
      {"Tue, 6 Jan 2004 25:00:00 GMT", "0"},
      {"", "0"},
      {"garbage", "0"},
      {"Mon, 5 Jul 2004 12:00:00 -0500", "2004-07-05 19:00:00"},  // summer: +0200 at the date
      {"5/7/99 12:00:00 +0000", "1999-07-05 14:00:00"},
      {"Wed, 1 Jan 2020 00:00:00 +0100 (CET)", "2020-01-01 00:00:00"},
      {"Wed, 1 Jan 2020 00:00:00 EST", "2020-01-01 01:00:00"},    // not five characters: UTC
      {"Wed, 1 Jan 2020 00:00:00 +01x0", "0"},
      {"Wed,  1 Jan 2020", "0"},                                  // two separators skip a field
  };
  for (const Case& c : cases) EXPECT_EQ(Text(ParseMailDate(c.text)), c.local) << c.text;
}

TEST(MailDates, FormatMailDateWritesTheOffsetOfItsOwnDate) {
  {
    TimeZoneGuard zone("Europe/Berlin");
    EXPECT_EQ(FormatMailDate(At(2004, 1, 6, 10, 30)), "Tue, 06 Jan 2004 10:30:00 +0100");
    EXPECT_EQ(FormatMailDate(At(2004, 7, 6, 10, 30)), "Tue, 06 Jul 2004 10:30:00 +0200");
    EXPECT_EQ(ParseMailDate(FormatMailDate(At(2004, 7, 6, 10, 30))), At(2004, 7, 6, 10, 30));
  }
  {
    TimeZoneGuard zone("UTC");
    EXPECT_EQ(FormatMailDate(At(2004, 1, 6, 10, 30)), "Tue, 06 Jan 2004 10:30:00 GMT");
    EXPECT_EQ(LocalUtcOffset(), 0.0);
  }
  {
    TimeZoneGuard zone("America/St_Johns");  // -0330
    EXPECT_EQ(FormatMailDate(At(2004, 1, 6, 10, 30)), "Tue, 06 Jan 2004 10:30:00 -0330");
  }
  EXPECT_EQ(FormatMailDate(-1e9), "");
}

TEST(MailDates, FileTimeToLocalDateTime) {
  TimeZoneGuard zone("Europe/Berlin");
  EXPECT_EQ(FileTimeToLocalDateTime(0), 0.0);
  // 2004-07-05 12:00:00.250 UTC
  const std::uint64_t fileTime = (1089028800ULL + 11644473600ULL) * 10000000ULL + 2500000ULL;
  // The 2500000 ticks of 100 ns are the 250 ms here, and 12:00 UTC is 14:00 in Berlin in July.
  TDateTime expected = 0;
  EncodeDateTime(2004, 7, 5, 14, 0, 0, 250, expected);
  EXPECT_NEAR(FileTimeToLocalDateTime(fileTime), expected, 1e-9);
  // Offsets are fractions of a day, and the argument is UTC, not local time.
  EXPECT_NEAR(LocalUtcOffsetAtUtc(At(2004, 7, 5, 12, 0)), 2.0 / 24, 1e-12);
  EXPECT_NEAR(LocalUtcOffsetAtUtc(At(2004, 1, 5, 12, 0)), 1.0 / 24, 1e-12);
  // A count too large for a date gives 0, as an empty one does.
  EXPECT_EQ(FileTimeToLocalDateTime(~0ULL), 0.0);
}
