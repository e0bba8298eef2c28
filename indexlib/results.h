#pragma once
// Result sets, sorted item lists and item-number objects.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "indexlib/corestate.h"
#include "indexlib/ondolib.h"
#include "indexlib/sortkeys.h"

namespace ondo::indexlib {

class Database;

// Item numbers of one database, ascending and without repeats.
class ItemResult : public platform::ComObject<IOndoItemResult> {
 public:
  ItemResult(platform::ComPtr<Database> database, std::vector<int32_t> items);

  HRESULT Count(int32_t* count) override;
  HRESULT Intersect(IOndoItemResult* other, IOndoItemResult** result) override;
  HRESULT Union(IOndoItemResult* other, IOndoItemResult** result) override;
  HRESULT Derive(IOndoItemResult** result) override;
  HRESULT Sort(const int32_t* fields, const int32_t* descending, int32_t keyCount, IOndoItemList** list) override;

  const std::vector<int32_t>& Items() const { return items_; }

 private:
  template <class Combine>
  HRESULT CombineWith(IOndoItemResult* other, IOndoItemResult** result, Combine combine);

  platform::ComPtr<Database> database_;
  std::vector<int32_t> items_;
};

class ItemList : public platform::ComObject<IOndoItemList> {
 public:
  ItemList(CoreStatePtr core, std::unique_ptr<SortOrder> order);

  HRESULT Count(int32_t* count) override;
  HRESULT ItemAt(int32_t index, int32_t* item) override;
  HRESULT IndexOf(int32_t item, int32_t* index) override;
  HRESULT Contains(int32_t item, bool* contains) override;
  HRESULT SecondCount(int32_t* count) override;
  HRESULT SetMode(int32_t mode) override;

 private:
  int32_t Find(int32_t item);
  // Under the lock; needs no order.
  bool IsMember(int32_t item);

  CoreStatePtr core_;
  std::unique_ptr<SortOrder> order_;  // worked out further as it is read
  std::vector<int32_t> members_;  // the items ascending, made on the first look-up
  std::unordered_map<int32_t, int32_t> positions_;  // made when a look-up needs the whole order
  int32_t mode_ = 0;
};

class ItemNum : public platform::ComObject<IOndoItemNum> {
 public:
  explicit ItemNum(CoreStatePtr core) : core_(std::move(core)) {}

  HRESULT GetItem(int32_t* item) override;
  HRESULT SetItem(int32_t item) override;
  HRESULT GetDatabaseId(int32_t* databaseId) override;
  HRESULT SetDatabaseId(int32_t databaseId) override;
  HRESULT GetFlag(int32_t position, bool* flag) override;
  HRESULT SetFlag(int32_t position, bool flag) override;
  HRESULT SetFlags(const int32_t* positions, int32_t count, bool flag) override;
  HRESULT GetSize(int32_t* size) override;
  HRESULT SetSize(int32_t size) override;
  HRESULT FlagsSet(int32_t* count) override;

 private:
  CoreStatePtr core_;
  int32_t item_ = -1;
  int32_t databaseId_ = -1;
  void PutFlag(size_t at, bool flag);  // under the lock; at within the set

  std::vector<bool> flags_;
  int32_t set_ = 0;
};

}  // namespace ondo::indexlib
