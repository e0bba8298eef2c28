#pragma once
// A result list for an export: `count` items numbered from `first` up, in
// display order.
#include <cstdint>

#include "panes/list/exportlines.h"

namespace ondo::test {

class NumberedItems : public IExportItems {
 public:
  explicit NumberedItems(int32_t count, int32_t first = 0) : count_(count), first_(first) {}
  int32_t Count() override { return count_; }
  int32_t FirstItem() override {
    next_ = 0;
    return NextItem();
  }
  int32_t NextItem() override { return next_ < count_ ? first_ + next_++ : -1; }

 private:
  int32_t count_;
  int32_t first_;
  int32_t next_ = 0;
};

}  // namespace ondo::test
