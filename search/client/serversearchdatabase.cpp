/*
 * Keeps one page of server results in parallel row arrays and answers item and position lookups by
 * scanning them. A new page goes in through SetRows, which empties the rows and announces the
 * change, and then SetCell for the texts; the sorted list reads the same arrays by reference. The
 * load state moves one step per IsReady call on the main thread, and the reason text is kept in
 * the scanner conduit, not here.
 */
#include "search/client/serversearchdatabase.h"

#include <algorithm>

#include "core/logs/assertion.h"
#include "core/text/translations.h"
#include "scanning/curscanstate.h"
#include "scanning/threadroles.h"
#include "scanning/tabs/usertabs.h"
#include "scanning/varconduit.h"
#include "store/scannerlinks.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

// One hook for the whole process, built on first use, so setting it does not depend on static
// initialization order.
std::function<void(int32_t)>& RowsChangedHook() {
  static std::function<void(int32_t)> hook;
  return hook;
}

// An index at or past the count is taken to mean that the tab has no entry.
bool HasScannerEntry(IScannerVarConduit& conduit, int32_t databaseId) {
  return conduit->ScanOrderIndexOf(databaseId, kGenericScannerClient) < conduit->ScanOrderCount();
}

}  // namespace

std::string ServerSearchReasonText(int reason) {
  static const char* const english[] = {"Ready", "Searching...", "Could not setup connection",
                                        "Failed to receive server results"};
  // This range check also guards the index into the four English texts, so a new reason needs both
  // a new text and a new upper bound. Reason 2 looks up "SERVERSEARCH_IDS_2" and falls back to
  // "Could not setup connection" when no translation exists.
  if (reason < 0 || reason > kServerReasonFailed) return {};
  const std::string id = "SERVERSEARCH_IDS_" + std::to_string(reason);
  return Translations().Has(id) ? Translate(id) : english[reason];
}

void SetServerRowsChangedHook(std::function<void(int32_t)> hook) { RowsChangedHook() = std::move(hook); }

void SetServerSearchReason(int32_t databaseId, const std::string& text) {
  if (!OnMainThread()) return;
  // The sync comes before the conduit is fetched, so that the entry test and the state read below
  // work on the synced copy.
  SyncVarConduitToUI();
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  if (!conduit || !HasScannerEntry(conduit, databaseId)) return;
  // The whole state is read, one text in it changed and the whole written back, which leaves its
  // other values as they were.
  TCurScanState state = conduit->GetCurScanState(databaseId, kGenericScannerClient);
  state.SetScanStateWhy(text);
  conduit->WriteCurScanState(state);
}

std::string ServerSearchReason(int32_t databaseId) {
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  if (!conduit || !HasScannerEntry(conduit, databaseId)) return {};
  try {
    return conduit->GetCurScanState(databaseId, kGenericScannerClient).ScanStateWhy;
  } catch (const std::exception&) {
    return {};  // no state yet
  }
}

TServerSearchDatabase::TServerSearchDatabase(const TTabInfo& tab)
    : TGenericDatabase(tab), columnCount_(tab.ColumnCount()) {}

// The first main-thread call moves New to Loading and returns false; the second moves Loading to
// Loaded and returns true. Calls from other threads only report the state, so they cannot advance
// it.
bool TServerSearchDatabase::IsReady() {
  TWindowServices* window = WindowServices();
  if (window && window->ProgramClosing()) return false;
  if (OnMainThread()) {
    if (loadState_ == kServerRowsNew) {
      loadState_ = kServerRowsLoading;
    } else if (loadState_ == kServerRowsLoading) {
      SetGenericScanState(GetId(), kGenericScannerClient);
      loadState_ = kServerRowsLoaded;
      SetServerSearchReason(GetId(), ServerSearchReasonText(kServerReasonReady));
    }
  }
  return loadState_ == kServerRowsLoaded;
}

int32_t TServerSearchDatabase::RowOfItem(int32_t item) const {
  // Empty rows carry item -1, so without this test a lookup of -1 would match one of them. If two
  // rows hold the same item, the lower row wins.
  if (item < 0) return -1;
  for (int32_t row = 0; row < rowCount_; ++row)
    if (rowItems_[static_cast<size_t>(row)] == item) return row;
  return -1;
}

std::string TServerSearchDatabase::GetFieldText(int32_t field, int32_t item) {
  const int32_t row = RowOfItem(item);
  if (row < 0 || field < 0) return {};
  const std::vector<std::string>& cells = rowCells_[static_cast<size_t>(row)];
  return static_cast<size_t>(field) < cells.size() ? cells[static_cast<size_t>(field)] : std::string();
}

std::vector<std::string> TServerSearchDatabase::GetItemFieldTexts(int32_t item, const std::vector<int32_t>& fields) {
  std::vector<std::string> texts;
  for (int32_t field : fields) texts.push_back(GetFieldText(field, item));
  return texts;
}

bool TServerSearchDatabase::ContainsItem(int32_t item) const { return RowOfItem(item) >= 0; }

void TServerSearchDatabase::SetRows(int32_t count, int32_t total) {
  count = std::max(count, 0);
  const size_t wanted = static_cast<size_t>(count);
  // The three arrays grow together and stay the same length; a row index below rowCount_ is valid
  // in each of them.
  if (rowItems_.size() < wanted) {
    rowItems_.resize(wanted, -1);
    rowPositions_.resize(wanted, -1);
    rowCells_.resize(wanted);
  }
  // The loop covers all rows held, not just the first `count`, so rows left from a longer page
  // lose their item too. Old cell texts remain but cannot be reached through an item until SetCell
  // names one for the row.
  for (size_t row = 0; row < rowCells_.size(); ++row) {
    if (rowCells_[row].size() < static_cast<size_t>(columnCount_)) rowCells_[row].resize(static_cast<size_t>(columnCount_));
    rowItems_[row] = -1;
    rowPositions_[row] = -1;
  }
  rowCount_ = count;
  total_ = std::max(total, 0);
  ++generation_;
  // The hook runs inside this call, while every row is still empty. It is tested first because
  // calling an empty std::function throws.
  if (RowsChangedHook()) RowsChangedHook()(GetId());
}

void TServerSearchDatabase::ClearRow(int32_t row) {
  if (row < 0 || row >= rowCount_) return;
  rowItems_[static_cast<size_t>(row)] = -1;
  rowPositions_[static_cast<size_t>(row)] = -1;
}

void TServerSearchDatabase::SetCell(int32_t row, int32_t column, const std::string& text, int32_t position,
                                    int32_t item) {
  if (row < 0 || row >= rowCount_ || column < 0 || column >= columnCount_) return;
  const size_t r = static_cast<size_t>(row);
  rowCells_[r][static_cast<size_t>(column)] = text;
  // Position and item are written again with each cell, so the last call for a row decides them.
  rowPositions_[r] = position;
  rowItems_[r] = item;
}

// With rows holding item 7 at position 40 and item 9 at position 41, position 41 gives 9 and
// position 42 gives -1. Positions count through the server's whole result, not through the rows of
// this page.
int32_t TServerSearchDatabase::ItemAtPosition(int32_t position) const {
  if (position < 0) return -1;
  for (int32_t row = 0; row < rowCount_; ++row)
    if (rowPositions_[static_cast<size_t>(row)] == position) return rowItems_[static_cast<size_t>(row)];
  return -1;
}

int32_t TServerSearchDatabase::PositionOfItem(int32_t item) const {
  const int32_t row = RowOfItem(item);
  return row < 0 ? -1 : rowPositions_[static_cast<size_t>(row)];
}

std::shared_ptr<IItemResults> TServerSearchItemResults::Intersect(IItemResults*) {
  ONDO_ASSERT(false, "ServerSearch");
  return nullptr;
}

std::shared_ptr<IItemResults> TServerSearchItemResults::Union(IItemResults*) {
  ONDO_ASSERT(false, "ServerSearch");
  return nullptr;
}

std::shared_ptr<IItemResults> TServerSearchItemResults::Derive() {
  ONDO_ASSERT(false, "ServerSearch");
  return nullptr;
}

// The sort spec is ignored, and the list refers to the database, which must therefore outlive it.
std::shared_ptr<IItemList> TServerSearchItemResults::Sort(const TSortSpec*) {
  return std::make_shared<TServerSearchItemList>(database_);
}

}  // namespace ondo
