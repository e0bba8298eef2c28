#pragma once
// The search object: terms for the main box and per column, run as a
// full-text query on one database. Every typed word becomes a quoted term;
// all words must match (in any field for the main text, in the column's
// field for a column text).
#include <map>
#include <string>

#include "indexlib/database.h"
#include "indexlib/ondolib.h"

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
  // The full-text query of the terms; empty when there is no word.
  std::string Expression() const;

  platform::ComPtr<Database> database_;
  std::map<int32_t, std::string> terms_;  // field (-1: all) → typed text
};

}  // namespace ondo::indexlib
