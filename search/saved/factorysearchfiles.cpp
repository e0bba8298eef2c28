/*
 * Turns a fixed table of eight search definitions into saved-search files. BuildFactorySearchTabs
 * fills window 0's tab table, and WriteFactorySearchFiles then walks the definitions, has
 * MakeState build a TSearchState for each, saves it and collects its path. The tabs must be in the
 * table before writing, because MakeState takes the captions, widths and field ids from them. A
 * definition that disagrees with its tab ends the run with an exception.
 */
#include "search/saved/factorysearchfiles.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>

#include "core/text/crc32.h"
#include "search/saved/savedsearch.h"
#include "store/tabs/tabtable.h"
#include "store/tabs/columnsets.h"

namespace ondo {

namespace {

constexpr int kListWidth = 509;
constexpr int kListHeight = 315;
constexpr const char* kDateTime = "Date/Time";

// The searches of a tab show the tab's default columns.
std::vector<const char*> TabColumns(int32_t tabId) {
  const std::span<const char* const> columns = DefaultTabColumns(tabId);
  return {columns.begin(), columns.end()};
}

// Compares captions exactly, case included, and returns a reference into tab.Columns, so the tab
// must outlive the result. MakeState also calls it just for the exception.
const TColumnInfo& ColumnNamed(const TTabInfo& tab, const std::string& caption) {
  for (const TColumnInfo& column : tab.Columns)
    if (column.Caption == caption) return column;
  throw std::runtime_error("Factory search: tab \"" + tab.Name + "\" has no column \"" + caption + "\"");
}

std::unique_ptr<TSearchState> MakeState(const TFactorySearchDef& def, const std::string& folder) {
  const std::string fileName = std::string(def.baseName) + kSearchFileExtension;
  // The UID comes from the file name, so it is the same in every run. The remainder plus 1 lies in
  // 1 to 2000000000; a CRC of 4294967295 gives 294967296. The 1 matters because TSearchState takes
  // UID 0 as a request for a random one.
  auto state = std::make_unique<TSearchState>(StringCrc32(fileName) % kSearchRandomBound + 1, def.iconIndex, 1);
  state->SetFolder(folder);
  state->SetFileName(fileName);
  // Must be set before FindTab and AddColState, which both look the tab up by this name.
  state->TabName = def.tabName;
  state->Type = kFactorySearch;
  state->ListPaneWidth = def.listWidth;
  state->ListPaneHeight = kListHeight;
  state->ViewSplitMode = 0;
  TabInfoPtr tab = state->FindTab();
  if (!tab) throw std::runtime_error(std::string("Factory search: no tab \"") + def.tabName + "\"");
  // Checked up front because the loops below only walk the tab's own columns and would pass over a
  // misspelt caption without a word.
  for (const char* caption : def.visibleColumns) ColumnNamed(*tab, caption);
  for (const TFactoryColumnSearch& search : def.columnSearches) ColumnNamed(*tab, search.column);

  // Hidden columns are numbered on from the visible ones: "All" shows nine columns at 0 to 8, so
  // its first hidden column gets 9.
  int hiddenIndex = static_cast<int>(def.visibleColumns.size());
  for (const TColumnInfo& column : tab->Columns) {
    auto colState = std::make_unique<TColSearchState>();
    colState->Name = column.Caption;
    colState->Width = column.Width;
    const auto shown = std::find_if(def.visibleColumns.begin(), def.visibleColumns.end(),
                                    [&](const char* caption) { return column.Caption == caption; });
    colState->Visible = shown != def.visibleColumns.end();
    colState->ColIndex = colState->Visible ? static_cast<int>(shown - def.visibleColumns.begin()) : hiddenIndex++;
    for (const TFactoryColumnSearch& search : def.columnSearches)
      if (column.Caption == search.column) colState->Search = search.search;
    // On success the state owns the column and colState is null, so all its fields are set before
    // this call.
    if (!state->AddColState(colState)) throw std::runtime_error("Factory search: column state refused");
  }
  TSortSpec sort;
  sort.AddKey(ColumnNamed(*tab, def.sortColumn).FieldId, def.descending);
  state->SetSortSpec(sort);
  return state;
}

}  // namespace

const std::vector<TFactorySearchDef>& FactorySearchDefs() {
  static const std::vector<TFactorySearchDef> defs = {
      {"All", "Files", 0, kListWidth,
       {"Source", "Name", "Type", kDateTime, "From", "To", "Subject", "Folder Name", "Path"}, {}, kDateTime, true},
      {"Attachments", "Attachment", 1, kListWidth, TabColumns(kAttachmentTabId),
       {{"Type", "attached="}, {"Source", "-files="}}, kDateTime, true},
      {"Contacts", "Contact", 2, 560, TabColumns(kContactTabId), {{"Source", "contacts="}, {"Type", "-attached="}},
       "File As", false},
      {"Documents", "Files", 4, kListWidth, TabColumns(kFilesTabId), {{"Source", "files="}}, kDateTime, true},
      {"Email", "Email", 3, kListWidth, TabColumns(kEmailTabId), {{"Source", "email="}, {"Type", "-attached="}},
       kDateTime, true},
      {"IM", "IM", 5, 602, TabColumns(kIMTabId), {{"Archive Type", "Log="}, {"Source", "IM="}}, kDateTime, true},
      {"Music", "Files", 8, kListWidth, TabColumns(kFilesTabId),
       {{"Type", "mp3= OR wma= OR wav= OR m4a="}, {"Source", "files="}}, kDateTime, true},
      {"Pictures", "Files", 9, kListWidth, TabColumns(kFilesTabId),
       {{"Type", "jpg= OR gif= OR bmp= OR tif= OR png="}, {"Source", "files="}}, kDateTime, true},
  };
  return defs;
}

void BuildFactorySearchTabs() {
  for (const TBuiltInTabDef& def : BuiltInTabs()) {
    TabInfoPtr tab = AppendTabInfo(0);
    tab->Name = def.name;
    tab->TabId = def.tabId;
    // Sized first, so that SetColumnInfo fills elements that already exist.
    tab->Columns.resize(def.columns.size());
    for (size_t i = 0; i < def.columns.size(); ++i) {
      const TColumnDef& c = def.columns[i];
      SetColumnInfo(tab->Columns[i], c.caption, c.fieldId, c.rightAlign, c.keepRightEnd, c.kind,
                    DefaultColumnWidth(c, 0));
    }
  }
}

std::vector<std::string> WriteFactorySearchFiles(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> written;
  for (const TFactorySearchDef& def : FactorySearchDefs()) {
    // The state is complete and checked before anything is saved, so a definition that fails here
    // writes no file of its own.
    const std::unique_ptr<TSearchState> state = MakeState(def, folder);
    state->SaveToFile();
    written.push_back(state->GetFilePath());
  }
  return written;
}

}  // namespace ondo
