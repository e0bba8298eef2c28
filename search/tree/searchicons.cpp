/*
 * Finds the icon number of a saved-search file without parsing it. IconIndexOfFile settles missing
 * and unreadable files itself and otherwise has SearchInfoFromFile walk the text line by line,
 * which collects the stored icon, the tab name and the search texts of two columns. From these
 * comes a kind, and TSearchInfo::IconIndex turns the stored icon or the kind into the number.
 */
#include "search/tree/searchicons.h"

#include <filesystem>
#include <string_view>

#include "core/text/asciitext.h"
#include "core/text/chartables.h"
#include "core/text/numbers.h"
#include "core/text/textfiles.h"

namespace ondo {
namespace {

// The text between `open` and `close` on the line (to its end without `close`).
std::string Between(std::string_view line, std::size_t openAt, std::string_view open, std::string_view close) {
  const std::size_t start = openAt + open.size();
  const std::size_t end = line.find(close, start);
  return std::string(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A section opened by a column's start tag; its next "<Search>" line gives the text.
struct TColumnSection {
  explicit TColumnSection(std::string_view tag) : startTag(tag) {}
  // A view, not a copy: the tag's text must outlive the section, as the string literals passed
  // below do.
  std::string_view startTag;
  bool open = false;
  bool done = false;
  std::string text;

  // True when this line gave the section's text.
  bool Scan(std::string_view line) {
    if (done) return false;
    if (!open) {
      open = line.find(startTag) != std::string_view::npos;
      // The line that opens the section is not searched for "<Search>"; the text is looked for
      // from the following line on.
      return false;
    }
    const std::size_t at = line.find("<Search>");
    if (at == std::string_view::npos) return false;
    text = Between(line, at, "<Search>", "</Search>");
    done = true;
    return true;
  }
};

}  // namespace

int32_t ServerIconIndex(int32_t iconIndex) {
  switch (iconIndex) {
    case 0: return 11;
    case 1: return 12;
    case 2: return 13;
    case 3: return 14;
    case 4: return 15;
    case 8: return 16;
    case 9: return 17;
    // Apply the mapping once only: a number that is already a server icon, such as 11, would come
    // out as 10.
    default: return 10;
  }
}

int32_t TSearchInfo::IconIndex(bool isAll) const {
  // A stored icon wins over everything, even for an "All" search.
  if (iconIndex >= 0) return iconIndex;
  if (isAll || kind == "ALL") return 0;
  if (kind == "ATTACHMENT") return 1;
  if (kind == "CONTACT") return 2;
  if (kind == "EMAIL") return 3;
  if (kind == "FILES") {
    // The separator is part of the test: "MUSIC - JAZZ" gives 8, while "MUSICAL" falls through to
    // 4.
    if (StartsWith(baseName, "MUSIC - ") || baseName == "MUSIC") return 8;
    if (StartsWith(baseName, "PICTURES - ") || baseName == "PICTURES") return 9;
    return 4;
  }
  return 5;
}

std::optional<TSearchInfo> SearchInfoFromFile(const std::string& path) {
  std::string content;
  if (!ReadWholeFile(path, content)) return std::nullopt;
  std::string iconText, tabName;
  bool iconSeen = false, tabSeen = false;
  TColumnSection source{"<ColState Name=\"Source\">"};
  TColumnSection type{"<ColState Name=\"Type\">"};
  for (std::size_t pos = 0; pos < content.size();) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string_view line(content.data() + pos, end - pos);
    pos = end + 1;
    // Files with CR LF line ends leave the CR on the line; it must go before the tab name is cut
    // by counting from the end.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    bool finding = false;
    if (const std::size_t at = line.find("<IconIndex>"); !iconSeen && at != std::string_view::npos) {
      iconSeen = finding = true;
      iconText = Between(line, at, "<IconIndex>", "</IconIndex>");
      std::int64_t number = 0;
      // A usable icon makes the kind irrelevant to IconIndex, so the rest of the file is not
      // scanned. A negative or non-numeric one lets the scan go on, because the kind then decides.
      if (TextToInt64(iconText, number) && number >= 0) break;
    }
    // Scan stands before "||" so that it runs on every line; the other way round, an earlier
    // finding would skip it and the section would miss its line.
    finding = source.Scan(line) || finding;
    finding = type.Scan(line) || finding;
    if (const std::size_t at = line.find("TabName=\""); !tabSeen && at != std::string_view::npos) {
      tabSeen = finding = true;
      const std::string_view rest = line.substr(at + 9);
      // Drops the closing quote and bracket: a line ending in TabName="Files"> leaves Files">
      // after the cut at 9, and then Files.
      tabName = std::string(rest.substr(0, rest.size() >= 2 ? rest.size() - 2 : 0));
    }
    // Opening the Type section is not a finding by itself, so with the tab name already seen the
    // scan goes on until a later line yields something, such as that section's text.
    if (finding && tabSeen && type.open) break;
  }

  TSearchInfo info;
  const std::string typeText = LowerCaseText(type.text);
  const std::string sourceText = LowerCaseText(source.text);
  const std::size_t attached = typeText.find("attached");
  // Looks at the first "attached" only: "attached" counts, "-attached" does not. This test comes
  // before those on the source, so an attachment search over files is still "ATTACHMENT".
  if (attached != std::string::npos && (attached == 0 || typeText[attached - 1] != '-'))
    info.kind = "ATTACHMENT";
  else if (sourceText.find("files=") != std::string::npos)
    info.kind = "FILES";
  else if (sourceText.find("email=") != std::string::npos)
    info.kind = "EMAIL";
  else if (sourceText.find("contacts=") != std::string::npos)
    info.kind = "CONTACT";
  else
    info.kind = AsciiUpperText(tabName);
  const std::string fileName = FileNameOf(path);
  const std::size_t dot = fileName.rfind('.');
  info.baseName = AsciiUpperText(dot == std::string::npos ? fileName : fileName.substr(0, dot));
  std::int64_t number = 0;
  // Text that is no number, or one outside 32 bits, becomes -1. A stored negative number is kept,
  // and IconIndex treats it like -1.
  info.iconIndex = TextToInt64(iconText, number) && number >= INT32_MIN && number <= INT32_MAX
                       ? static_cast<int32_t>(number)
                       : -1;
  return info;
}

int32_t IconIndexOfFile(const std::string& path) {
  const std::string upper = AsciiUpperText(FileNameOf(path));
  const bool isAll = StartsWith(upper, "ALL - ") || upper == "ALL.ONDO";
  std::error_code error;
  // With the error code the check does not throw; a path that cannot be examined counts as
  // missing.
  if (!std::filesystem::exists(path, error)) return isAll ? 0 : 5;
  const std::optional<TSearchInfo> info = SearchInfoFromFile(path);
  return info ? info->IconIndex(isAll) : 5;
}

}  // namespace ondo
