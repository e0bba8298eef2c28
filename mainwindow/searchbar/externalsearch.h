#pragma once
// Search requests from outside the window (the taskbar desk band): the
// copy-data request 128 (the "-deskbandsearch" command line is parsed by
// mainwindow/searchbar/deskbandswitch.h), the command-line switch tests, and the
// window title that names the current search. Headless.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/saved/searchlocator.h"

namespace ondo {

// The kinds of ActivateNewSearch: -1 Clear, 0 "All", 1 "Attachments",
// 2 "Contacts", 3 "Email", 4 "Files"; other kinds name no saved search ("").
std::string SearchNameOfKind(int32_t kind);

// One request: by kind (named false: ActivateNewSearch with the kind and
// origin "External") or by name (named true: ActivateNewNamedSearch with
// the locator and the origin).
struct TExternalSearchRequest {
  bool named = false;
  int32_t kind = -1;
  TSearchLocator locator;
  std::string origin = "External";
  std::string searchText;
};

// From the fields (field 0 the kind; a field that is no integer, or no
// field at all, counts as kind -1) and the search text. Missing further
// fields read as "".
TExternalSearchRequest RequestFromFields(const std::vector<std::string>& fields, std::string searchText);
// The copy-data bytes: up to the first NUL; the text after the last TAB is
// the search text, the text before it is split at TABs into the fields; no
// TAB at all gives kind -1.
TExternalSearchRequest ParseCopyDataSearchRequest(std::string_view data);

// Argument 1 contains "-deskband" (so the two below count too); equals
// "-deskbandhelp"; equals "-deskbandsearch". Case-sensitive.
bool IsDeskbandSwitch(const std::string& argument1);
bool IsDeskbandHelpSwitch(const std::string& argument1);
bool IsDeskbandSearchSwitch(const std::string& argument1);

// The title: the product name; with a search name, " - " and the
// translation of "Favorites" + the name (the name itself when there is no
// translation or it is blank), and with a search text " - " and the text.
std::string WindowCaptionText(const std::string& productName, const std::string& searchName,
                              const std::string& searchText);

}  // namespace ondo
