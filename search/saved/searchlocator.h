#pragma once
// A saved search's name independent of any tree: its base name, whether it
// lives in the local saved searches, and for a search of another search
// server that server's location. Its one-line text form ("l//Mail",
// "nl/srv1/Mail") is what settings store.
#include <optional>
#include <string>
#include <string_view>

namespace ondo {

struct TSearchLocator {
  std::string name;
  std::string location;  // empty for a local search
  bool local = true;

  TSearchLocator() = default;
  TSearchLocator(std::string name_, bool local_, std::string location_)
      : name(std::move(name_)), location(std::move(location_)), local(local_) {}

  // Parsed from the text form: the text up to its first CR or LF, split at
  // every "/"; it must give exactly three fields (internal check
  // "TreeManager"); local exactly when the first field is "l".
  static TSearchLocator CreateFromText(std::string_view text);
  void Assign(const std::string& name_, const std::string& location_, bool local_) {
    name = name_;
    location = location_;
    local = local_;
  }
  bool operator==(const TSearchLocator&) const = default;
};

// The text form of a locator text read from the settings (state.ini, hot
// keys): none, and a line in "usage.log" naming `where`, when it does not
// split into three fields.
std::optional<TSearchLocator> LocatorFromSettingText(std::string_view text, const std::string& where);

// "l/" or "nl/", the location, "/", the name.
std::string SearchLocatorText(const TSearchLocator& locator);

// Same local flag, names equal ignoring ASCII case, and unless
// `ignoreLocation` the locations likewise.
bool SameSearchLocator(const TSearchLocator& a, const TSearchLocator& b, bool ignoreLocation);

// Menu captions: every "&" doubled, and back.
std::string EscapeMenuAmpersands(std::string_view text);
std::string UnescapeMenuAmpersands(std::string_view text);

}  // namespace ondo
