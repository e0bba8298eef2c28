#pragma once
// The in-memory ini file: the whole text is parsed into sections of
// name=value entries, and written back whole.
//
// Dialect (what users and administrators may write by hand):
//   - "[name]" starts a section; blanks around the brackets and around the
//     name are ignored. A section that appears twice is one section.
//   - "name=value" is an entry: the name is trimmed of blanks, the value is
//     everything after the first "=", exactly as written.
//   - Section and key names are compared as folded text (core/folding.h:
//     without regard to case or accents); the spelling written first is kept.
//   - Of two entries with the same name in a section the first one is read
//     and written; the second stays in the file as it is.
//   - Lines whose first non-blank character is ";", blank lines, lines
//     without "=" and entries before the first section carry no setting:
//     they are not kept and disappear at the next save.
//   - CR LF and LF line ends are read alike; a UTF-8 byte-order mark is
//     skipped. Text is written with LF line ends: "[name]", its entries, and
//     one empty line after each section.
//   - A line break inside a value written by the program would start a new
//     line in the file, so it is stored as a blank.
//   - A key name that would not read back as written (empty, with a blank at
//     either end, beginning with ";" or "[", or holding "=" or a line break)
//     is refused: SetValue raises std::invalid_argument and changes nothing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ondo {

// What a parse could not read: lines that are no section, entry, comment or
// blank line (a line without "=", an entry before the first section, a name
// left empty), and lines holding control bytes or bytes that are not UTF-8.
struct TIniParseReport {
  std::size_t badLines = 0;
  std::size_t firstBadLine = 0;  // 1-based; 0 when none
};

class TMemIniFile {
 public:
  TMemIniFile() = default;

  // Replaces the content with what `text` holds; bad lines are skipped.
  TIniParseReport Parse(std::string_view text);
  std::string Text() const;

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // Raises std::invalid_argument for a key that StorableIniKey refuses.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);
  bool SectionExists(std::string_view section) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;
  std::vector<std::string> SectionLines(std::string_view section) const;  // "name=value"

  void Clear() { sections_.clear(); }

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  Section* Find(std::string_view section);
  const Section* Find(std::string_view section) const;

  std::vector<Section> sections_;
};

// Whether a key name reads back from the file as it is written.
bool StorableIniKey(std::string_view key);

// Whether two section or key names are the same name.
bool SameIniName(std::string_view a, std::string_view b);

}  // namespace ondo
