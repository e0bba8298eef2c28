/*
 * Serves fixed field texts through the item interface, where every getter reports success: a field
 * absent from the map reads as empty text, no field has formatted text, and the body size is 0.
 */
#pragma once
// An item to add to the index, made of field texts (tests and benchmarks).
#include <map>
#include <string>
#include <utility>

#include "indexlib/ondolib.h"

namespace ondo::test {

class FieldItem : public platform::ComObject<IOndoIndexItem> {
 public:
  FieldItem() = default;
  explicit FieldItem(std::map<int32_t, std::string> texts) : fields(std::move(texts)) {}

  HRESULT GetFieldText(int32_t field, std::string* text) override {
    // Looks up with find, since operator[] would add an empty entry for each absent field asked
    // for.
    auto it = fields.find(field);
    *text = it == fields.end() ? "" : it->second;
    return platform::S_OK;
  }
  HRESULT HasFormattedText(int32_t, bool* has) override {
    *has = false;
    return platform::S_OK;
  }
  HRESULT GetFormattedText(int32_t, std::string* text) override {
    text->clear();
    return platform::S_OK;
  }
  HRESULT MaxBodySize(int32_t* bytes) override {
    *bytes = 0;
    return platform::S_OK;
  }

  std::map<int32_t, std::string> fields;
};

}  // namespace ondo::test
