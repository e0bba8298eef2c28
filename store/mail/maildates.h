#pragma once
// Mail date texts in both directions, the local UTC offset and the file
// times of the mail stores, as day numbers (core/dates.h) in local time.
//
// Local time follows the system's time-zone rules (TZ, through Qt), and
// every conversion uses the offset in effect at the date being converted,
// not the one of the moment of the call: a summer date read in winter keeps
// its summer offset and reads alike on every run.
//
// The functions are stateless, may run on any thread and never raise.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/dates.h"

namespace ondo {

// The local date-time of an RFC 822 date text such as
// "Tue, 6 Jan 2004 10:30:00 +0100" or "6 Jan 04 10:30 GMT"; 0 when it
// cannot be read. Fields are separated by " ", "/" and ":" (two in a row
// skip a field; a time without seconds goes straight to the zone; a zone
// may also be glued to the time: "01 Jan 2001 00:01+0000"). The month
// is a number or an English month name in any case ("feb", "FEB"); an
// unknown name, a missing month or an impossible date gives 0. Two-digit
// years 50-99 are 19xx, 0-49 20xx. The zone is "+hhmm"/"-hhmm"; "GMT" and
// any zone text that is not five characters long count as UTC.
TDateTime ParseMailDate(std::string_view text);

// The date text of a local date-time: "Tue, 06 Jan 2004 10:30:00 +0100",
// the zone being the local offset at that date ("GMT" when it is 0); empty
// for a value outside the years 1 to 9999.
std::string FormatMailDate(TDateTime localDateTime);

// The local UTC offset now, as a fraction of a day (positive east).
double LocalUtcOffset();
// The local UTC offset in effect at a UTC date-time, as a fraction of a day.
double LocalUtcOffsetAtUtc(TDateTime utcDateTime);
// The local UTC offset in effect at a local date-time, as a fraction of a day.
double LocalUtcOffsetAtLocal(TDateTime localDateTime);

// A FILETIME (100 ns steps since 1601-01-01 UTC) as a local date-time with
// its milliseconds; 0 for 0 or a time outside the years 1 to 9999.
TDateTime FileTimeToLocalDateTime(std::uint64_t fileTime);

}  // namespace ondo
