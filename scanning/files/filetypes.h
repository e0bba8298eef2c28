#pragma once
// The document formats whose content the file source indexes, read from
// "whitelist.xml" in the program folder, the user's selection among them
// and the content extension list made from it.
//
// "whitelist.xml": root "WhiteList"; sections "Formats" (read by the program
// itself) and "StellentFormats" (read through the document viewer kit);
// "FormatGroup" elements with a "Name"; "Format" elements with a "Name", an
// optional "FilterPack" ("1": it needs the viewer's filter pack) and one
// "Extensions" element: extensions without dots, separated by blanks or
// commas, in any case.
//
// Settings (section "General", administrator section
// "GeneralFilesIndexingOptions"): "DisabledWhiteList", the comma text of the
// names of the formats switched off; "CustomWhiteList", the comma text of the
// user's extra extensions. The content extension list (upper case, each with
// a leading ".", sorted; an extension appears once for each enabled format
// that lists it) goes to the var conduit as its content extension text.
// Everything here runs on the main thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondo {

struct TContentIndexFormat {
  std::string name;
  std::string group;                    // empty when not in a group
  std::vector<std::string> extensions;  // upper case, with a leading "."
  bool enabled = true;
  bool viewerFormat = false;  // listed under "StellentFormats"
  bool filterPack = false;
};

struct TContentFormats {
  bool loaded = false;
  std::vector<TContentIndexFormat> formats;  // in list order
  std::vector<std::string> custom;           // upper case, with a leading "."
  std::optional<std::vector<std::string>> extensionList;
};

// The process-wide lists.
TContentFormats& ContentFormats();
// Forgets everything loaded (tests, and a new whitelist file).
void ResetContentFormats();

// The program folder's "whitelist.xml".
std::string WhiteListPath();
// Reads the formats of the file and the two settings. A missing or
// malformed file leaves the format list empty (one usage-log line) and
// answers false; the settings are read in every case.
bool LoadContentFormats(const std::string& whiteListPath = WhiteListPath());
// Puts a format into its place: by the group's name for a grouped format,
// else by its own name (without regard to case), and within a group by name.
void AddContentFormat(TContentIndexFormat format);
// Whether the format is shown and its extensions selected: not a viewer
// format while the viewer is off, nor (in the portal edition) a filter-pack
// format while the filter pack is missing.
bool IsFormatOffered(const TContentIndexFormat& format);

// Makes the content extension list (loading the formats first when needed)
// and hands it to the var conduit when `force` is set or the list is new.
std::vector<std::string> BuildContentExtensionList(bool force);
inline std::vector<std::string> GetContentExtensionList() { return BuildContentExtensionList(false); }
// Writes the two settings and the settings file.
void SaveContentFormats();
void ApplyContentFormats();

// Switches a format of the list on or off; for an offered format the
// content extension list follows (its extensions added and sorted, or each
// removed once). The conduit gets the list at the next forced build.
void SetFormatEnabled(std::size_t index, bool enabled);
// Takes the user's extension text (separated by commas and line breaks;
// blanks trimmed, a "." put in front where missing) as the custom list, and
// switches on every format that lists one of those extensions.
void SetCustomExtensionText(const std::string& text);

// Comma text as settings keep it: items with blanks, commas or quotes are
// quoted ("a b" -> "\"a b\""), quotes doubled; reading splits at commas and
// at blanks outside quotes.
std::string CommaText(const std::vector<std::string>& items);
std::vector<std::string> SplitCommaText(std::string_view text);

}  // namespace ondo
