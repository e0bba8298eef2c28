/*
 * Converts search locators to and from their one-line text, compares them, and doubles or halves
 * ampersands for menu captions. Both parsers share the same splitting and field order and differ
 * in what they do with a wrong field count: CreateFromText treats it as an internal error, while
 * LocatorFromSettingText logs it and returns nothing, so that a damaged setting can be skipped.
 */
#include "search/saved/searchlocator.h"

#include <vector>

#include "core/text/asciitext.h"
#include "core/logs/assertion.h"
#include "core/text/strings.h"
#include "core/logs/usagelog.h"

namespace ondo {

namespace {

// The fields of the text form, the text ending at its first CR or LF.
std::vector<std::string> LocatorFields(std::string_view text) {
  // Without a line break `end` is npos and substr keeps the whole text.
  const std::size_t end = text.find_first_of("\r\n");
  return SplitFields(text.substr(0, end), '/');
}

// Needs three fields, which both callers check first. The text order is flag, location, name:
// "nl/srv1/Mail" gives name "Mail", not local, location "srv1". The flag is compared exactly, so
// "L" counts as not local.
TSearchLocator FromFields(const std::vector<std::string>& fields) {
  return TSearchLocator(fields[2], fields[0] == "l", fields[1]);
}

// Replaces from left to right without looking at replaced text again. `from` must not be empty, or
// the position would stop advancing and the loop would not end.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at; (at = text.find(from, pos)) != std::string_view::npos; pos = at + from.size()) {
    out.append(text.substr(pos, at - pos));
    out.append(to);
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace

TSearchLocator TSearchLocator::CreateFromText(std::string_view text) {
  const std::vector<std::string> fields = LocatorFields(text);
  ONDO_ASSERT(fields.size() == 3, "TreeManager");
  return FromFields(fields);
}

std::optional<TSearchLocator> LocatorFromSettingText(std::string_view text, const std::string& where) {
  const std::vector<std::string> fields = LocatorFields(text);
  if (fields.size() == 3) return FromFields(fields);
  // The logged text is cut at its first line break, which keeps the entry on one line.
  WriteLogLine("Ignoring search locator \"" + std::string(text.substr(0, text.find_first_of("\r\n"))) +
               "\" of " + where + ": not three fields.");
  return std::nullopt;
}

// Neither the location nor the name may contain "/", because the parsers would then count more
// than three fields.
std::string SearchLocatorText(const TSearchLocator& locator) {
  return (locator.local ? "l/" : "nl/") + locator.location + "/" + locator.name;
}

// Looser than operator==, which compares the names and locations with their case.
bool SameSearchLocator(const TSearchLocator& a, const TSearchLocator& b, bool ignoreLocation) {
  return a.local == b.local && EqualsNoCase(a.name, b.name) &&
         (ignoreLocation || EqualsNoCase(a.location, b.location));
}

std::string EscapeMenuAmpersands(std::string_view text) { return ReplaceAll(text, "&", "&&"); }

// Works on pairs from the left: "a&&b" becomes "a&b", and of "&&&" the first two become one and
// the third stays, giving "&&".
std::string UnescapeMenuAmpersands(std::string_view text) { return ReplaceAll(text, "&&", "&"); }

}  // namespace ondo
