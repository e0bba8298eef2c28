#pragma once
// The database of a server-search tab: it holds no index of its own, only
// the rows of the page of results that the search server last sent (each
// row's item number, its place in the server's sorted result and one text
// per column of the tab), and the server's total. The result set and the
// sorted list over it answer from those rows. User-interface thread only;
// the rows change only when the server-search client collects a reply.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scanning/usersearch/serversearchlink.h"
#include "store/tabs/genericdatabase.h"
#include "store/itemresults.h"

namespace ondo {

// Load states.
inline constexpr int32_t kServerRowsNew = 0;
inline constexpr int32_t kServerRowsLoading = 1;
inline constexpr int32_t kServerRowsLoaded = 2;

class TServerSearchDatabase : public TGenericDatabase, public IServerSearchDatabase {
 public:
  // Raises as TGenericDatabase does.
  explicit TServerSearchDatabase(const TTabInfo& tab);

  // True when the argument is the load state.
  bool IsLoadState(int32_t state) override { return state == loadState_; }
  bool GetSecondState() override { return false; }
  // 0 becomes 1; 1 stops the tab's scanner entry, becomes 2 and shows
  // "Ready". False while the program closes.
  bool IsReady() override;
  // No index: no result set.
  std::shared_ptr<IItemResults> FindByField(int32_t, const std::string&, int32_t) override { return nullptr; }
  // The cell of column `field` of the row that holds the item; empty when
  // no row holds it.
  std::string GetFieldText(int32_t field, int32_t item) override;
  // GetFieldText of each field.
  std::vector<std::string> GetItemFieldTexts(int32_t item, const std::vector<int32_t>& fields) override;

  // The item is 0 or more and held by a row.
  bool ContainsItem(int32_t item) const;
  // Grows to `count` rows (never shrinks the arrays), empties every row,
  // sets the row count and the total, raises the generation and repaints
  // the desktop window's result list.
  void SetRows(int32_t count, int32_t total);
  // Rows and columns outside the table are ignored.
  void SetCell(int32_t row, int32_t column, const std::string& text, int32_t position, int32_t item);
  // Empties the row (item and position -1); its cells stay until replaced.
  void ClearRow(int32_t row);

  int32_t RowCount() const { return rowCount_; }
  int32_t Total() const { return total_; }
  int32_t Generation() const { return generation_; }
  int32_t ColumnCount() const { return columnCount_; }
  // The item of the row at that position; -1 when no row is there.
  int32_t ItemAtPosition(int32_t position) const;
  // The position of the row that holds the item; -1 when none.
  int32_t PositionOfItem(int32_t item) const;

 private:
  int32_t RowOfItem(int32_t item) const;

  int32_t loadState_ = kServerRowsNew;
  int32_t rowCount_ = 0;
  std::vector<int32_t> rowItems_;
  std::vector<int32_t> rowPositions_;
  std::vector<std::vector<std::string>> rowCells_;
  int32_t generation_ = 0;
  int32_t total_ = 0;
  int32_t columnCount_ = 0;
};

// Every new page counts as a change: the count is the database's
// generation. Combining and deriving fail an internal check; sorting gives
// a new TServerSearchItemList (the server sorted).
class TServerSearchItemResults : public IItemResults {
 public:
  explicit TServerSearchItemResults(TServerSearchDatabase& database) : database_(database) {}
  int32_t Count() override { return database_.Generation(); }
  std::shared_ptr<IItemResults> Intersect(IItemResults* other) override;
  std::shared_ptr<IItemResults> Union(IItemResults* other) override;
  std::shared_ptr<IItemResults> Derive() override;
  std::shared_ptr<IItemList> Sort(const TSortSpec* spec) override;
  void* GetObject() override { return nullptr; }

 private:
  TServerSearchDatabase& database_;
};

// The server's whole sorted result, of which only the rows held are known.
class TServerSearchItemList : public IItemList {
 public:
  explicit TServerSearchItemList(TServerSearchDatabase& database) : database_(database) {}
  int32_t Count() override { return database_.Total(); }
  int32_t ItemAt(int32_t index) override { return database_.ItemAtPosition(index); }
  int32_t GetSecondCount() override { return 0; }
  HRESULT SetMode(int32_t) override { return 0; }
  int32_t IndexOf(int32_t item) override { return database_.PositionOfItem(item); }
  bool Contains(int32_t item) override { return database_.ContainsItem(item); }
  void* GetObject() override { return this; }

 private:
  TServerSearchDatabase& database_;
};

// Called after every SetRows with the database id (the window repaints its
// result list); empty by default.
void SetServerRowsChangedHook(std::function<void(int32_t databaseId)> hook);

// The reason texts of a server-search tab ("SERVERSEARCH_IDS_" + n,
// translated): 0 "Ready", 1 "Searching...", 2 "Could not setup connection",
// 3 "Failed to receive server results".
inline constexpr int kServerReasonReady = 0;
inline constexpr int kServerReasonSearching = 1;
inline constexpr int kServerReasonNoConnection = 2;
inline constexpr int kServerReasonFailed = 3;
std::string ServerSearchReasonText(int reason);

// Shows the text as the reason of the tab's server-search scanner entry
// (nothing when the tab has none).
void SetServerSearchReason(int32_t databaseId, const std::string& text);
// The reason shown for the tab's server-search scanner entry (the
// user-interface copy of the conduit); empty when it has none.
std::string ServerSearchReason(int32_t databaseId);

}  // namespace ondo
