#include "indexlib/search.h"

#include "indexlib/results.h"
#include "indexlib/tokenizer.h"

namespace ondo::indexlib {

namespace {

// A word as a full-text string: quoted, inner quotes doubled.
std::string Quoted(std::string_view word) {
  std::string quoted = "\"";
  for (char c : word) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

}  // namespace

HRESULT Search::SetDatabase(IOndoDatabase* database) {
  auto* mine = dynamic_cast<Database*>(database);
  if (database && !mine) return E_INVALIDARG;
  database_ = ComPtr<Database>(mine);
  return S_OK;
}

HRESULT Search::SetTerms(std::string_view text, int32_t field) {
  if (field < -1) return E_INVALIDARG;
  terms_[field] = std::string(text);
  return S_OK;
}

std::string Search::Expression() const {
  std::string expression;
  for (const auto& [field, text] : terms_) {
    std::string scope;
    if (field >= 0) {
      const Schema& fields = database_->Fields();
      const bool composite = fields.Has(field) && fields.Field(field).composite;
      scope = "{";
      if (composite) {
        for (int32_t part : fields.Field(field).parts) scope += Database::FullTextColumn(part) + " ";
      } else {
        scope += Database::FullTextColumn(field);
      }
      scope += "} : ";
    }
    WordReader words(text);
    while (words.Next()) {
      if (!expression.empty()) expression += " AND ";
      expression += scope + Quoted(words.Word());
    }
  }
  return expression;
}

HRESULT Search::Run(IOndoItemResult** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (!database_) return E_FAIL;
  for (const auto& [field, text] : terms_) {
    bool indexed = false;
    if (field >= 0 && (database_->IsFieldIndexed(field, &indexed), !indexed) &&
        !(database_->Fields().Has(field) && database_->Fields().Field(field).composite)) {
      return E_INVALIDARG;
    }
  }
  std::vector<int32_t> items;
  const std::string expression = Expression();
  if (!expression.empty()) {
    const HRESULT hr = database_->MatchFullText(expression, &items);
    if (platform::Failed(hr)) return hr;
  }
  *result = MakeCom<ItemResult>(database_, std::move(items)).Detach();
  return S_OK;
}

HRESULT Search::GetTerms(std::string*) { return E_NOTIMPL; }

HRESULT Search::FindItemCount(int32_t*) { return E_NOTIMPL; }

HRESULT Search::GetFindItem(int32_t, OndoFindItemsParams*) { return E_NOTIMPL; }

HRESULT Search::ExportQuery(std::string_view, std::string*) { return E_NOTIMPL; }

}  // namespace ondo::indexlib
