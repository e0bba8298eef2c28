#pragma once
// An (item, database id) pair that is also a growable set of flags indexed by
// item number, over the index library's item-number object.
#include <cstdint>
#include <span>

#include "indexlib/ondolib.h"

namespace ondo {

class TItemNum {
 public:
  // Made through the core's CreateItemNum; starts at item -1, database -1.
  explicit TItemNum(IOndo* core);
  void SetItem(int32_t item, int32_t databaseId);
  int32_t GetItemNum() const;
  int32_t GetDatabaseId() const;
  bool GetFlag(int32_t position) const;
  void SetFlag(int32_t position, bool flag, int32_t databaseId);
  // The flags at all positions (none negative) in one library call, then the
  // database id; a negative position leaves the flags and the id unchanged.
  void SetFlags(std::span<const int32_t> positions, bool flag, int32_t databaseId);
  int32_t GetSize() const;
  void SetSize(int32_t size);
  int32_t GetFlagCount() const;

 private:
  platform::ComPtr<IOndoItemNum> num_;
};

}  // namespace ondo
