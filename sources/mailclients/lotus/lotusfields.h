#pragma once
// Reading a Notes document's fields through the per-database field mapping
// "LotusMapping.ini" (a section per database locator, a key per field: the
// Notes item name that holds it).
//
// Look-up of a key (every reader but ReadSubject and ReadBody): the mapped
// name when the section has one and the note has that item; else, for a
// required key with no mapped name, the item named like the key; else the
// reader's empty value. So an optional key with no mapping gives nothing,
// and a mapping that names an item the note lacks gives nothing even for a
// required key.
//
// Readers raise ELotusNoteError for a value they cannot give (an integer
// outside 32 bits, a repeat field that is not a number); the scan logs that
// note and goes on to the next.
#include <stdexcept>
#include <string>
#include <vector>

#include "core/settings/safeini.h"
#include "platform/notes/notesapi.h"

namespace ondo {

// A fault of one note's data.
class ELotusNoteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The mapping file in the data folder.
inline constexpr const char* kLotusMappingFile = "LotusMapping.ini";

// Writes the template of keys for a database when its section is missing:
// the required keys, then the optional ones, each under its comment lines
// ("xxx1" to "xxx8"), every value empty; a key listed twice is written once.
void EnsureMappingSection(TSafeIni& mapping, const std::string& locator);

class TLotusFieldReader {
 public:
  using Note = platform::notes::INotesNote;
  // The mapping stays the caller's and must outlive the reader.
  explicit TLotusFieldReader(TSafeIni& mapping) : mapping_(mapping) {}

  std::uint16_t ReadItemType(const Note& note, const std::string& section, bool required, const std::string& key) const;
  platform::notes::TNotesTime ReadDate(const Note& note, const std::string& section, bool required,
                                       const std::string& key) const;
  std::string ReadText(const Note& note, const std::string& section, bool required, const std::string& key) const;
  std::vector<std::string> ReadTextList(const Note& note, const std::string& section, bool required,
                                        const std::string& key) const;
  double ReadNumber(const Note& note, const std::string& section, bool required, const std::string& key) const;
  // ReadNumber truncated toward zero; outside 32 bits: ELotusNoteError.
  std::int32_t ReadInteger(const Note& note, const std::string& section, bool required, const std::string& key) const;
  // The mapped "Subject" item when present, else the note's mail subject.
  std::string ReadSubject(const Note& note, const std::string& section) const;
  // The mapped "Body" item when present, else the "Body" item.
  std::string ReadBody(const Note& note, const std::string& section) const;

  // The alarm of an entry that starts at `start`: start plus "$AlarmOffset"
  // in the unit of "$AlarmUnit" ("M", or any negative offset: minutes; "H":
  // hours; otherwise days). 0 without a start or a "$AlarmOffset" item.
  platform::notes::TNotesTime AlarmTime(const Note& note, const std::string& section,
                                        platform::notes::TNotesTime start) const;
  // "every 2nd Monday", "every day", "every 2nd Tuesday" ...: the interval
  // ("every", and the ordinal of "RepeatInterval" above 1) and what repeats
  // by "RepeatUnit": "Y" the start's month and day, "W" the weekday of
  // "RepeatAdjust", "D" "day", "MP" the ordinal of the whole part of
  // "RepeatAdjust" and the weekday of its first decimal digit (0 Sunday to
  // 6 Saturday: "2.1" is the 2nd Monday), "MD" its ordinal and " of the
  // month". Empty when "Repeats", "RepeatUnit" or either part is empty.
  std::string RepeatText(const Note& note, const std::string& section, platform::notes::TNotesTime start) const;

 private:
  // The item name to read, or empty when the reader gives its empty value.
  std::string ItemName(const Note& note, const std::string& section, bool required, const std::string& key) const;
  TSafeIni& mapping_;
};

}  // namespace ondo
