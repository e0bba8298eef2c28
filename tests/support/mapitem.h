#pragma once
// An index item whose field texts come from a map: no formatted texts and no
// body, for tests and benchmarks that store rows of known fields.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "store/indexitem.h"

namespace ondo::test {

class TMapItem : public TIndexItem {
 public:
  explicit TMapItem(std::map<int32_t, std::string> fields) : fields_(std::move(fields)) {}
  std::string GetFieldText(int32_t field) override {
    auto it = fields_.find(field);
    return it == fields_.end() ? "" : it->second;
  }
  bool HasFormattedText(int32_t) override { return false; }
  std::string GetFormattedText(int32_t) override { return ""; }
  int32_t MaxBodySize() override { return 0; }

 private:
  std::map<int32_t, std::string> fields_;
};

}  // namespace ondo::test
