// Turning a search state into a server search, setting one up from its tab,
// and bringing old local states up to the per-source columns.
#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "core/text/asciitext.h"
#include "search/saved/savedsearch.h"
#include "search/saved/savedsearchtab.h"
#include "search/tree/searchicons.h"
#include "search/saved/searchrandom.h"
#include "store/tabs/columntable.h"

namespace ondo {
namespace {

constexpr const char* kDateExample = "2000-01-01 12:00:00";

// The example value of a column of the tab: "0" for a number column, the
// date example for a date column, "String" otherwise and for a caption that
// is no column of the tab.
const char* ExampleOfColumn(const TTabInfo& tab, const std::string& caption) {
  // The caption may be missing from the tab, as column states can carry names the tab lacks; the
  // negative position is caught before it is used as an index.
  const int32_t position = ColumnIndexOfCaption(tab, caption);
  if (position < 0) return "String";
  const uint8_t kind = tab.Columns[static_cast<std::size_t>(position)].Kind;
  if (kind == kColumnNumber) return "0";
  if (kind == kColumnDateTime || kind == kColumnDate) return kDateExample;
  return "String";
}

// Serves a walk from last to first: "C", then "B", then "A" gives "A", "B", "C" in order, with no
// tab at either end.
void PrependField(std::string& list, const std::string& field) { list = list.empty() ? field : field + "\t" + list; }

// Every occurrence of `from` (ASCII letters compared ignoring case) becomes `to`.
void ReplaceIgnoringCase(std::string& text, const std::string& from, const std::string& to) {
  const std::string upperFrom = AsciiUpperText(from);
  // The search runs on an upper-case copy. ASCII folding keeps every byte's place, so a position
  // found there holds in the text too, as long as both get the same replacement. `from` must not
  // be empty, since an empty text is found at every position.
  std::string upper = AsciiUpperText(text);
  for (std::size_t pos = 0; (pos = upper.find(upperFrom, pos)) != std::string::npos;) {
    text.replace(pos, from.size(), to);
    upper.replace(pos, from.size(), AsciiUpperText(to));
    // Steps past the inserted text. ConvertToServerSearch replaces "<!--FIELD_" with a text that
    // begins with it, which would otherwise be found again without end.
    pos += to.size();
  }
}

}  // namespace

// Rewrites this state in place: columns that are neither visible nor a key field go, the terms are
// cleared, and field ids give way to captions or column positions. The steps from the captions to
// the sort keys all read the old tab, held in `tab`, even after TabName has changed.
void TSearchState::ConvertToServerSearch(const std::string& host, int32_t port, const std::string& root,
                                         const std::string& command, bool ssl, uint8_t originKind,
                                         const std::string& templateText, const std::string& newBaseName,
                                         int32_t pathFieldId, int32_t nameFieldId, int32_t flagsFieldId,
                                         bool createTab) {
  const TabInfoPtr tab = FindTab();
  if (!tab) throw std::runtime_error("Cannot convert to server search without tab");
  std::unique_lock lock(TabTableLock());
  const std::string pathCaption = ColumnCaptionOfField(pathFieldId, *tab);
  const std::string nameCaption = ColumnCaptionOfField(nameFieldId, *tab);
  const std::string flagsCaption = ColumnCaptionOfField(flagsFieldId, *tab);

  server_.IsServerSearch = true;
  server_.StructureNames.clear();
  server_.StructureExamples.clear();
  // Walks backwards so that an erase does not shift columns still to be visited, and so that
  // PrependField leaves the lists in column order.
  for (int32_t i = ColStateCount() - 1; i >= 0; --i) {
    TColSearchState& column = *colStates_[static_cast<std::size_t>(i)];
    const int32_t field = ColumnFieldIdOfCaption(column.Name, *tab);
    // The test for a negative field keeps a column unknown to the tab from matching a key field
    // passed as -1.
    const bool keyField = field >= 0 && (field == pathFieldId || field == nameFieldId || field == flagsFieldId);
    if (column.Visible || keyField) {
      column.Search.clear();
      PrependField(server_.StructureNames, column.Name);
      PrependField(server_.StructureExamples, ExampleOfColumn(*tab, column.Name));
      continue;
    }
    // Copied out first, because the erase destroys the object `column` refers to.
    const int32_t row = column.RowIndex;
    colStates_.erase(colStates_.begin() + i);
    for (std::size_t k = static_cast<std::size_t>(i); k < colStates_.size(); ++k) {
      TColSearchState& later = *colStates_[k];
      if (later.RowIndex != row) continue;
      if (!later.Visible) later.ColIndex = 0;
      else if (later.ColIndex > i) --later.ColIndex;
    }
  }

  Search.clear();
  server_.Location = host.empty() ? kLocalServerHost : host;
  server_.Port = port == 0 ? "80" : std::to_string(port);
  server_.Root = root.empty() ? "/Ondo" : root;
  server_.Command = command.empty() ? kDefaultServerCommand : command;
  // Taken before the renaming below, while the tab name is built after it. Converting "Mail" with
  // the new name "Office" gives Origin "Mail" and a tab name ending in ":Office".
  server_.Origin = GetBaseName();
  if (!newBaseName.empty()) SetBaseName(newBaseName);
  TabName = "ServerSearch" + std::to_string(SearchRandom(kSearchRandomBound)) + ":" + GetBaseName();
  Type = kUserSearch;
  server_.SSL = ssl;
  server_.OriginKind = originKind;
  server_.PathColumn = pathCaption;
  server_.NameColumn = nameCaption;
  server_.FlagsColumn = flagsCaption;

  server_.Template = templateText;
  // Marks every placeholder invalid first; the loop then restores those of the columns that were
  // kept. Placeholders of dropped columns, and those without the "_TEXT-->" ending, stay marked.
  ReplaceIgnoringCase(server_.Template, "<!--FIELD_", "<!--FIELD_INVALID_");
  for (const auto& column : colStates_) {
    const int32_t field = ColumnFieldIdOfCaption(column->Name, *tab);
    if (field < 0) continue;
    // Placeholders count from 1 and field ids from 0. For a column "Subject" with field id 4,
    // "<!--FIELD_5_TEXT-->" was marked as "<!--FIELD_INVALID_5_TEXT-->" and now becomes
    // "<!--FIELD_$Subject$_TEXT-->".
    ReplaceIgnoringCase(server_.Template, "<!--FIELD_INVALID_" + std::to_string(field + 1) + "_TEXT-->",
                        "<!--FIELD_$" + column->Name + "$_TEXT-->");
  }

  // Sort keys change from field ids of the old tab to positions in the list of kept columns, the
  // same order as StructureNames. A key on the fourth kept column becomes 3.
  for (int32_t i = sortSpec_.Count() - 1; i >= 0; --i) {
    const TFieldSortInfo* key = sortSpec_.GetSortInfo(i);
    if (!key) continue;
    const std::string caption = ColumnCaptionOfField(key->FieldNumber(), *tab);
    int32_t position = -1;
    for (int32_t k = 0; k < ColStateCount() && !caption.empty(); ++k)
      if (EqualsIgnoringCase(colStates_[static_cast<std::size_t>(k)]->Name, caption)) {
        position = k;
        break;
      }
    // A key whose column was dropped becomes position 0 and loses its backward flag, so the number
    // of keys stays the same.
    const bool backward = position >= 0 && key->Backward();
    sortSpec_.SetSortInfo(i, std::make_unique<TFieldSortInfo>(position >= 0 ? position : 0, backward));
  }

  if (IconIndex >= 0) IconIndex = ServerIconIndex(IconIndex);
  // Released before FindTab, which takes the lock itself. FindTab now looks for the new tab name.
  lock.unlock();
  if (createTab && !FindTab()) CreateServerSearchTab(*this);
}

void TSearchState::SetupServerSearchFromTab() {
  const TabInfoPtr tab = FindTab();
  if (!tab) throw std::runtime_error("Cannot setup server search without tab");
  std::lock_guard lock(TabTableLock());
  server_.IsServerSearch = tab->Kind == kServerSearchTab;
  // For any other kind of tab only the flag is cleared; the remaining server fields keep their
  // values.
  if (!server_.IsServerSearch) return;
  server_.StructureNames.clear();
  server_.StructureExamples.clear();
  for (const auto& column : colStates_) {
    // The first column is told by its address, not by an empty list, so an empty first name still
    // gets its tab and names and examples stay aligned. Hidden columns are listed too.
    const std::string separator = &column == &colStates_.front() ? "" : "\t";
    server_.StructureNames += separator + column->Name;
    server_.StructureExamples += separator + ExampleOfColumn(*tab, column->Name);
  }
  ReadServerSettingsOfTab(*tab, server_);
  server_.PathColumn = ColumnCaptionOfField(tab->PathField, *tab);
  server_.NameColumn = ColumnCaptionOfField(tab->NameField, *tab);
  server_.FlagsColumn = ColumnCaptionOfField(tab->FlagsField, *tab);
}

namespace {

const char* SourceTermOfTab(const std::string& tabName) {
  const std::string upper = AsciiUpperText(tabName);
  if (upper == "EMAIL") return "email=";
  if (upper == "FILES") return "files=";
  if (upper == "ATTACHMENTS") return "-files=";
  if (upper == "CONTACTS") return "contacts=";
  return "";
}

std::unique_ptr<TColSearchState> HiddenColumn(const std::string& name, int32_t position) {
  auto column = std::make_unique<TColSearchState>();
  // Clear makes the column visible and sets its position to -1, so the assignments must follow it.
  column->Clear();
  column->Name = name;
  column->Visible = false;
  column->ColumnPosition = position;
  return column;
}

// Visible before invisible, the visible ones by row and column; then rows and
// columns numbered without gaps in that order.
void RenumberColumns(std::vector<TColSearchState*>& columns) {
  // Hidden columns compare as equal, and the stable sort then keeps them in their list order
  // behind the visible ones.
  std::stable_sort(columns.begin(), columns.end(), [](const TColSearchState* a, const TColSearchState* b) {
    if (a->Visible != b->Visible) return a->Visible;
    if (!a->Visible) return false;
    if (a->RowIndex != b->RowIndex) return a->RowIndex < b->RowIndex;
    return a->ColIndex < b->ColIndex;
  });
  // Numbers rise by one wherever the old ones rise. Places (0,0), (0,3), (0,7) and (2,0), as row
  // and column, become (0,0), (0,1), (0,2) and (1,0). Two columns with the same old place share
  // the new one.
  int32_t row = 0, col = 0, previousRow = 0, previousCol = 0;
  bool first = true;
  for (TColSearchState* column : columns) {
    // The visible columns were sorted to the front, so the first hidden one ends the work; hidden
    // columns keep their old numbers.
    if (!column->Visible) break;
    const int32_t oldRow = column->RowIndex, oldCol = column->ColIndex;
    const bool rowUp = oldRow > previousRow;
    if (rowUp) ++row;
    if (rowUp || first) previousCol = col = 0;
    if (oldCol > previousCol) ++col;
    column->RowIndex = row;
    column->ColIndex = col;
    previousRow = oldRow;
    previousCol = oldCol;
    first = false;
  }
}

}  // namespace

// The steps build on each other: old names are changed, Source is added, columns unknown to the
// tab go, missing ones are appended hidden, and the result is sorted and renumbered.
bool UpgradeSourceSearch(TSearchState& state) {
  if (state.IsServerSearch()) return false;
  const TabInfoPtr tab = state.FindTab();
  if (!tab) return false;
  std::lock_guard lock(TabTableLock());
  bool changed = false;
  bool hasSource = false;
  for (int32_t i = 0; i < state.ColStateCount(); ++i)
    hasSource = hasSource || AsciiUpperText(state.GetColState(i)->Name) == "SOURCE";
  if (!hasSource) {
    for (int32_t i = 0; i < state.ColStateCount(); ++i) {
      TColSearchState& column = *state.GetColState(i);
      const std::string upper = AsciiUpperText(column.Name);
      // Must precede the removal below, which would otherwise drop the column under its old name
      // together with its terms and width.
      if (upper == "FILENAME") column.Name = "Name";
      else if (upper == "FILE TYPE") column.Name = "Type";
      else continue;
      column.ColumnPosition = ColumnIndexOfCaption(*tab, column.Name);
      changed = true;
    }
    // If the tab has no Source column, the removal loop below takes this one out again.
    auto source = HiddenColumn("Source", ColumnIndexOfCaption(*tab, "Source"));
    source->Search = SourceTermOfTab(state.TabName);
    state.AppendColState(std::move(source));
  }
  // Runs from the end so that a removal does not make the loop skip the next column.
  for (int32_t i = state.ColStateCount() - 1; i >= 0; --i) {
    if (ColumnIndexOfCaption(*tab, state.GetColState(i)->Name) >= 0) continue;
    state.RemoveColState(i);
    changed = true;
  }
  // Every column left names one of the tab's, so fewer columns than captions means that some
  // caption has none.
  if (tab->ColumnCount() > state.ColStateCount()) {
    for (int32_t position = 0; position < tab->ColumnCount(); ++position) {
      const std::string caption = ColumnCaption(position, *tab);
      if (state.FindColState(caption)) continue;
      auto column = HiddenColumn(caption, position);
      column->ColIndex = position;
      state.AppendColState(std::move(column));
      changed = true;
    }
  }
  if (!changed) return false;
  std::vector<TColSearchState*> columns;
  // Plain pointers are sorted while the state keeps ownership; ReorderColStates needs each of them
  // exactly once.
  for (int32_t i = 0; i < state.ColStateCount(); ++i) columns.push_back(state.GetColState(i));
  RenumberColumns(columns);
  state.ReorderColStates(columns);
  return true;
}

bool SourceUpgradeMayChange(const TSearchState& head, const std::vector<std::string>& columnNames) {
  if (head.IsServerSearch()) return false;
  const TabInfoPtr tab = head.FindTab();
  if (!tab) return false;
  std::lock_guard lock(TabTableLock());
  // Names spelt as the captions are found at once; others compared as the
  // upgrade compares them.
  std::unordered_set<std::string_view> captions, names(columnNames.begin(), columnNames.end());
  // Both sets hold views, not copies: into the tab's captions, read under the lock, and into
  // columnNames. Neither may change while the sets are in use.
  for (const TColumnInfo& column : tab->Columns) captions.insert(column.Caption);
  bool hasSource = false;
  for (const std::string& name : columnNames) {
    // The upgrade would rename or remove such a column. The exact look-up comes first, so the
    // comparison through the tab runs only for names spelt differently.
    if (!captions.contains(name) && ColumnIndexOfCaption(*tab, name) < 0) return true;
    hasSource = hasSource || AsciiUpperText(name) == "SOURCE";
  }
  if (!hasSource) return true;
  for (const TColumnInfo& column : tab->Columns) {
    const auto named = [&column](const std::string& name) { return EqualsIgnoringCase(name, column.Caption); };
    // A caption without a column would be appended by the upgrade. The scan ignoring case runs
    // only when the exact look-up fails.
    if (!names.contains(column.Caption) && std::none_of(columnNames.begin(), columnNames.end(), named)) return true;
  }
  return false;
}

}  // namespace ondo
