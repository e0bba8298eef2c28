#pragma once
// The factory searches shipped in the program folder: one saved-search file
// per main tab ("All.Ondo", "Attachments.Ondo", "Contacts.Ondo",
// "Documents.Ondo", "Email.Ondo", "IM.Ondo", "Music.Ondo" and
// "Pictures.Ondo"), written by the build with the saved-search writer and
// copied into the user's saved searches at start-up
// (search/saved/factorysearches.h).
//
// Each file has an empty main text, split mode 0, the three use-data flags
// on, a list 509 x 315 (Contacts 560 wide, IM 602), one header row holding
// the visible columns left to right at their default widths (the tab's
// other columns follow hidden), the column searches in the index's query
// words and one sort key. UIDs are fixed, so two builds write the same
// bytes.
#include <string>
#include <vector>

namespace ondo {

struct TFactoryColumnSearch {
  const char* column;
  const char* search;
};

struct TFactorySearchDef {
  const char* baseName;
  const char* tabName;
  int iconIndex;
  int listWidth;
  std::vector<const char*> visibleColumns;
  std::vector<TFactoryColumnSearch> columnSearches;
  const char* sortColumn;
  bool descending;
};

// The eight searches in file-name order.
const std::vector<TFactorySearchDef>& FactorySearchDefs();

// Appends window 0's built-in tabs with their columns at the default widths
// and no databases (no index library is needed), as the build's tool needs
// them. The table should be empty.
void BuildFactorySearchTabs();

// Writes every factory search into `folder` (made when missing) and returns
// the paths written. Needs the tabs the searches name in window 0's tab
// table; a missing tab or column raises std::runtime_error naming it, a file
// that cannot be written the writer's std::runtime_error. Files written
// before a failure stay.
std::vector<std::string> WriteFactorySearchFiles(const std::string& folder);

}  // namespace ondo
