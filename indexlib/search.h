#pragma once
// The search object: the typed text of the main box and of column boxes,
// read in the search dialect (indexlib/searchquery.h) and run as a full-text
// query on one database.
//  - GetTerms: the database id, ":", one blank, then the canonical text of
//    the whole search, column terms included ("100: invoice @12:mp3="), so
//    that setting what follows ":" as the main text gives the same search.
//  - Run: the items that match; with no terms every live item. A term on a
//    column that is not in the full-text index matches no item. While the
//    query runs the database's interruptor is asked whether to stop; when it
//    says so, Run succeeds with the items found until then.
//  - Find items: the terms that are not excluded, kind 0 (whole) or 1
//    (prefix), for the database's FindHitPositions.
//  - ExportQuery("murra"): the main terms as a web query (ExportWebQuery).
#include <map>
#include <string>

#include "indexlib/database.h"
#include "indexlib/ondolib.h"
#include "indexlib/searchquery.h"

namespace ondo::indexlib {

class Search : public platform::ComObject<IOndoSearch> {
 public:
  HRESULT SetDatabase(IOndoDatabase* database) override;
  HRESULT SetTerms(std::string_view text, int32_t field) override;
  HRESULT GetTerms(std::string* text) override;
  HRESULT FindItemCount(int32_t* count) override;
  HRESULT GetFindItem(int32_t index, OndoFindItemsParams* item) override;
  HRESULT Run(IOndoItemResult** result) override;
  HRESULT ExportQuery(std::string_view dialect, std::string* query) override;

 private:
  // The query of every box, main first, then the columns by field id.
  QueryNode Query() const;
  // The full-text columns of a field; nothing when it is not indexed.
  std::optional<std::vector<std::string>> ColumnsOf(int32_t field) const;
  HRESULT Items(const MatchPlan& plan, std::vector<int32_t>* items);

  platform::ComPtr<Database> database_;
  std::map<int32_t, std::string> terms_;  // field (-1: main box) → typed text
};

}  // namespace ondo::indexlib
