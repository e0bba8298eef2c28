#pragma once
// The search request the deskband passes on the command line after
// "-deskbandsearch": a search type, and for the named searches (types -2 to
// -4) the saved search's name, location, local flag and origin, then the
// search text. Any thread.
#include <optional>
#include <string>
#include <vector>

#include "search/saved/searchlocator.h"

namespace ondo {

struct TDeskbandSearch {
  bool given = false;  // the command line holds "-deskbandsearch"
  int searchType = -1;
  std::string origin = "Unknown";
  std::optional<TSearchLocator> locator;
  std::string searchText;
};

// Tokens: one that begins with a double quote runs to the next double quote
// (without them), any other to the next blank. The first token is the type
// (not a number: -1); types from -1 up take nothing more. -2: the name (local,
// no location); -3: name, location, local flag ("true" is local); -4: the
// origin, then as -3. For -2 to -4 the rest of the line is the search text
// (a leading and a closing double quote removed; a missing closing one is
// tolerated). The switch is found ignoring case.
TDeskbandSearch ParseDeskbandSearchSwitch(const std::string& commandLine);

// The command line of the arguments as one text: arguments with blanks in
// double quotes.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

}  // namespace ondo
