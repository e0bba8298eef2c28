/*
 * Turns the typed text of the search boxes into full-text queries on one database and hands back
 * the matching items. SetTerms only stores text; GetTerms, the find items, ExportQuery and Run
 * parse the stored texts afresh through Query, so they agree as long as no terms change in
 * between. Run has BuildMatch make a plan from the tree, and Items carries it out. GetTerms and
 * Run need a database set before; the find items and ExportQuery do not.
 */
#include "indexlib/search.h"

#include <algorithm>
#include <iterator>

#include "indexlib/positions.h"
#include "indexlib/results.h"

namespace ondo::indexlib {

using platform::ComPtr;
using platform::E_FAIL;
using platform::E_INVALIDARG;
using platform::E_POINTER;
using platform::MakeCom;
using platform::S_OK;

HRESULT Search::SetDatabase(IOndoDatabase* database) {
  // A null database detaches the current one. An object of another implementation is refused, and
  // the database set before stays.
  auto* mine = dynamic_cast<Database*>(database);
  if (database && !mine) return E_INVALIDARG;
  database_ = ComPtr<Database>(mine);
  return S_OK;
}

HRESULT Search::SetTerms(std::string_view text, int32_t field) {
  if (field < -1) return E_INVALIDARG;
  // Only an empty text removes the entry; blanks alone are stored and later parse to nothing.
  if (text.empty()) terms_.erase(field);
  else terms_[field] = std::string(text);
  return S_OK;
}

QueryNode Search::Query() const {
  std::vector<QueryNode> parts;
  for (const auto& [field, text] : terms_) parts.push_back(ParseSearchText(text, field, HasIndexWords));
  return JoinQueries(std::move(parts));
}

HRESULT Search::GetTerms(std::string* text) {
  if (!text) return E_POINTER;
  if (!database_) return E_FAIL;
  int32_t id = 0;
  if (const HRESULT hr = database_->GetId(&id); platform::Failed(hr)) return hr;
  *text = std::to_string(id) + ": " + CanonicalText(Query());
  return S_OK;
}

HRESULT Search::FindItemCount(int32_t* count) {
  if (!count) return E_POINTER;
  *count = static_cast<int32_t>(CollectFindItems(Query()).size());
  return S_OK;
}

HRESULT Search::GetFindItem(int32_t index, OndoFindItemsParams* item) {
  if (!item) return E_POINTER;
  // The list is built again on each call, so an index holds only while the terms stay the same.
  const std::vector<FindItem> items = CollectFindItems(Query());
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return E_INVALIDARG;
  const FindItem& found = items[index];
  item->termKind = static_cast<int32_t>(found.kind);
  item->termText = found.text;
  item->field = found.field;
  item->colourSlot = found.colorSlot;
  return S_OK;
}

HRESULT Search::ExportQuery(std::string_view dialect, std::string* query) {
  if (!query) return E_POINTER;
  if (dialect != kWebQueryFormat) return E_INVALIDARG;
  *query = ExportWebQuery(Query());
  return S_OK;
}

// A column block's own column holds only its own words: the words of the
// column fields it stands for are read from their columns.
std::optional<std::vector<std::string>> Search::ColumnsOf(int32_t field) const {
  std::vector<std::string> columns;
  for (const int32_t searched : database_->Fields().SearchedFields(field))
    columns.push_back(Database::FullTextColumn(searched));
  // Tells BuildMatch that a term on this field matches no item.
  if (columns.empty()) return std::nullopt;
  return columns;
}

HRESULT Search::Items(const MatchPlan& plan, std::vector<int32_t>* items) {
  items->clear();
  if (plan.nothing) return S_OK;
  bool interrupted = false;
  if (!plan.include.empty()) {
    std::string expression = plan.include;
    if (!plan.exclude.empty()) expression = "(" + plan.include + ") NOT (" + plan.exclude + ")";
    return database_->MatchFullText(expression, items, &interrupted);
  }
  // A MATCH expression has no NOT without a left side, so a search with nothing but exclusions, or
  // with no terms, starts from all items and takes the excluded ones away here.
  ComPtr<IOndoItemResult> all;
  if (const HRESULT hr = database_->FindByField(kFindAll, "", -1, all.ReleaseAndGetAddressOf()); platform::Failed(hr))
    return hr;
  *items = static_cast<ItemResult*>(all.Get())->Items();
  if (plan.exclude.empty()) return S_OK;
  std::vector<int32_t> excluded;
  if (const HRESULT hr = database_->MatchFullText(plan.exclude, &excluded, &interrupted); platform::Failed(hr))
    return hr;
  std::vector<int32_t> kept;
  // Needs both lists in ascending order: 1, 2, 5, 8 without 2, 8 leaves 1, 5.
  std::set_difference(items->begin(), items->end(), excluded.begin(), excluded.end(), std::back_inserter(kept));
  *items = std::move(kept);
  return S_OK;
}

HRESULT Search::Run(IOndoItemResult** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (!database_) return E_FAIL;
  // Taken before the plan is made, so that the columns it names and the query that uses them fall
  // under one hold of the lock.
  LockGuard guard(database_->Core());
  const MatchPlan plan = BuildMatch(Query(), [this](int field) { return ColumnsOf(field); });
  std::vector<int32_t> items;
  if (const HRESULT hr = Items(plan, &items); platform::Failed(hr)) return hr;
  *result = MakeCom<ItemResult>(database_, std::move(items)).Detach();
  return S_OK;
}

}  // namespace ondo::indexlib
