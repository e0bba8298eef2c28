#include "sources/mailclients/lotus/lotusfields.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "core/text/dates.h"
#include "core/text/numbers.h"

namespace ondo {

namespace {

using platform::notes::TNotesTime;

constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

constexpr const char* kRequiredKeys[] = {
    "DeliveredDate", "From", "Subject", "Body", "SendTo", "CopyTo", "BlindCopyTo", "LastName", "FirstName",
    "FullName", "Title", "Suffix", "MailAddress", "WebSite", "OfficePhoneNumber", "PhoneNumber", "CellPhoneNumber",
    "PhoneNumber_6", "OfficeFAXPhoneNumber", "CompanyName", "JobTitle", "Birthday", "Department", "Location",
    "Manager", "Assistant", "ShortName", "Spouse", "Comment", "BusinessAddress", "OfficeZip", "OfficeCountry",
    "HomeAddress", "Zip", "country", "Categories", "Children", "HomeFAXPhoneNumber", "InternetAddress", "Location",
    "AppointmentType", "STARTDATETIME", "EndDateTime", "RequiredAttendees", "DueState", "Importance", "Principal",
    "DueDate", "StartDate", "CompletedDateTime", "TaskType"};
constexpr const char* kOptionalKeys[] = {
    "Contacts", "Sensitivity", "FlagText", "Anniversary", "OtherAddress", "PersonalWebpage", "IMAddress",
    "Profession", "Contacts", "EmailAddress2", "EmailAddress3", "Reminder", "FlagComplete", "ReadReceipt",
    "Delivery", "OnlineType", "OnlineServer", "OnlineOrganizer", "OnlineDocument", "OnlineAddress", "TotalWork",
    "ActualWork", "Mileage", "Billing", "Company"};
constexpr const char* kRule = "----------------------------------------------------------";

// A whole number; ELotusNoteError naming the field otherwise.
std::int64_t WholeNumber(const std::string& text, const char* field) {
  std::int64_t value = 0;
  if (!TextToInt64(text, value)) throw ELotusNoteError(std::string(field) + " is not a whole number");
  return value;
}

// A number of at least 0 (above -1, truncated toward zero).
double AdjustNumber(const std::string& text) {
  double value = 0;
  if (text.empty() || !TextToNumber(text, value) || !std::isfinite(value) || value <= -1 || value >= 1e9)
    throw ELotusNoteError("RepeatAdjust is not a number of a repeat");
  return value;
}

const char* Weekday(std::int64_t index) {
  if (index < 0 || index > 6) throw ELotusNoteError("RepeatAdjust names no weekday");
  return kWeekdays[index];
}

}  // namespace

void EnsureMappingSection(TSafeIni& mapping, const std::string& locator) {
  if (mapping.SectionExists(locator)) return;
  const bool suspended = mapping.UpdatesSuspended;
  mapping.UpdatesSuspended = true;
  auto keys = [&](const auto& list) {
    for (const char* key : list) {
      if (!mapping.ValueExists(locator, key)) mapping.WriteString(locator, key, "");
    }
  };
  mapping.WriteString(locator, "xxx1", kRule);
  mapping.WriteString(locator, "xxx2", "-- These are required fields. If no value is specified, --");
  mapping.WriteString(locator, "xxx3", "--  a default will be used instead.                     --");
  mapping.WriteString(locator, "xxx4", kRule);
  keys(kRequiredKeys);
  mapping.WriteString(locator, "xxx5", kRule);
  mapping.WriteString(locator, "xxx6", "-- These are optional fields. If no value is specified, --");
  mapping.WriteString(locator, "xxx7", "--  the corresponding column will be left empty.        --");
  mapping.WriteString(locator, "xxx8", kRule);
  keys(kOptionalKeys);
  mapping.UpdatesSuspended = suspended;
  mapping.UpdateFile();
}

std::string TLotusFieldReader::ItemName(const Note& note, const std::string& section, bool required,
                                        const std::string& key) const {
  const std::string name = mapping_.ReadString(section, key, "");
  if (!name.empty()) return note.HasItem(name) ? name : std::string();
  if (required && note.HasItem(key)) return key;
  return {};
}

std::uint16_t TLotusFieldReader::ReadItemType(const Note& note, const std::string& section, bool required,
                                              const std::string& key) const {
  const std::string name = ItemName(note, section, required, key);
  return name.empty() ? 0 : note.ItemType(name);
}

TNotesTime TLotusFieldReader::ReadDate(const Note& note, const std::string& section, bool required,
                                       const std::string& key) const {
  const std::string name = ItemName(note, section, required, key);
  return name.empty() ? 0 : note.ItemTime(name);
}

std::string TLotusFieldReader::ReadText(const Note& note, const std::string& section, bool required,
                                        const std::string& key) const {
  const std::string name = ItemName(note, section, required, key);
  return name.empty() ? std::string() : note.ItemText(name);
}

std::vector<std::string> TLotusFieldReader::ReadTextList(const Note& note, const std::string& section, bool required,
                                                         const std::string& key) const {
  const std::string name = ItemName(note, section, required, key);
  return name.empty() ? std::vector<std::string>() : note.ItemTextList(name);
}

double TLotusFieldReader::ReadNumber(const Note& note, const std::string& section, bool required,
                                     const std::string& key) const {
  const std::string name = ItemName(note, section, required, key);
  return name.empty() ? 0 : note.ItemNumber(name);
}

std::int32_t TLotusFieldReader::ReadInteger(const Note& note, const std::string& section, bool required,
                                            const std::string& key) const {
  const double value = std::trunc(ReadNumber(note, section, required, key));
  if (!(value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()))
    throw ELotusNoteError(key + " is outside the 32-bit range");
  return static_cast<std::int32_t>(value);
}

std::string TLotusFieldReader::ReadSubject(const Note& note, const std::string& section) const {
  const std::string name = mapping_.ReadString(section, "Subject", "");
  if (!name.empty() && note.HasItem(name)) return note.ItemText(name);
  return note.MailItem(platform::notes::kMailSubject);
}

std::string TLotusFieldReader::ReadBody(const Note& note, const std::string& section) const {
  const std::string name = mapping_.ReadString(section, "Body", "");
  if (!name.empty() && note.HasItem(name)) return note.ItemText(name);
  return note.ItemText("Body");
}

TNotesTime TLotusFieldReader::AlarmTime(const Note& note, const std::string& section, TNotesTime start) const {
  if (start == 0 || !note.HasItem("$AlarmOffset")) return 0;
  double offset = ReadNumber(note, section, true, "$AlarmOffset");
  const std::string unit = ReadText(note, section, true, "$AlarmUnit");
  if (!unit.empty()) {
    if (unit == "M" || offset < 0) {
      offset /= 1440;
    } else if (unit == "H") {
      offset /= 24;
    }
  }
  return start + offset;
}

std::string TLotusFieldReader::RepeatText(const Note& note, const std::string& section, TNotesTime start) const {
  auto read = [&](const char* key) { return ReadText(note, section, true, key); };
  const std::string unit = read("RepeatUnit");
  if (read("Repeats").empty() || unit.empty()) return {};
  std::string what;
  if (unit == "Y") {
    what = start == 0 ? std::string() : FormatDateTime("mmmm dd, yyyy h:nn AM/PM", start);
    what = what.substr(0, what.find(','));
  } else if (unit == "W") {
    const std::string adjust = read("RepeatAdjust");
    if (!adjust.empty()) what = Weekday(WholeNumber(adjust, "RepeatAdjust"));
  } else if (unit == "D") {
    what = "day";
  } else if (unit == "MP") {
    // The weekday is the first digit after the decimal point, read from the
    // text so that no rounding of the number can change it.
    const std::string text = read("RepeatAdjust");
    const double adjust = AdjustNumber(text);
    const size_t point = text.find('.');
    const bool hasDigit = point != std::string::npos && point + 1 < text.size() &&
                          std::isdigit(static_cast<unsigned char>(text[point + 1]));
    const long long digit = hasDigit ? text[point + 1] - '0' : 0;
    what = OrdinalText(static_cast<long long>(std::trunc(adjust))) + " " + Weekday(digit);
  } else if (unit == "MD") {
    what = OrdinalText(static_cast<long long>(std::trunc(AdjustNumber(read("RepeatAdjust"))))) + " of the month";
  }
  std::string interval;
  if (const std::string text = read("RepeatInterval"); !text.empty()) {
    const std::int64_t every = WholeNumber(text, "RepeatInterval");
    interval = "every " + (every > 1 ? OrdinalText(every) + " " : std::string());
  }
  return interval.empty() || what.empty() ? std::string() : interval + what;
}

}  // namespace ondo
