#pragma once
// The program's interfaces over result sets, sorted item lists and hit
// positions, and their implementations over the index library. Other sources
// (the server-search results) implement the same interfaces; users go
// through the interfaces only. A failed library call gives the fallback
// named per operation; nothing raises.
#include <cstdint>
#include <memory>
#include <vector>

#include "indexlib/ondolib.h"

namespace ondo {

class TSortSpec;
class IItemList;

class IItemResults {
 public:
  virtual ~IItemResults() = default;
  virtual int32_t Count() = 0;                                                      // 0 on failure
  virtual std::shared_ptr<IItemResults> Intersect(IItemResults* other) = 0;         // null on failure
  virtual std::shared_ptr<IItemResults> Union(IItemResults* other) = 0;             // null on failure
  virtual std::shared_ptr<IItemResults> Derive() = 0;                               // null on failure
  virtual std::shared_ptr<IItemList> Sort(const TSortSpec* spec) = 0;               // null on failure
  virtual void* GetObject() = 0;
};

class IItemList {
 public:
  virtual ~IItemList() = default;
  virtual int32_t Count() = 0;                  // 0 on failure
  virtual int32_t ItemAt(int32_t index) = 0;    // -1 on failure
  virtual int32_t GetSecondCount() = 0;         // 0 on failure
  virtual HRESULT SetMode(int32_t mode) = 0;    // 0, 1 or 2
  virtual int32_t IndexOf(int32_t item) = 0;    // -1 when absent or on failure
  virtual bool Contains(int32_t item) = 0;
  virtual void* GetObject() = 0;
};

class IPositionResults {
 public:
  virtual ~IPositionResults() = default;
  virtual int32_t Count() = 0;  // 0 on failure
  // On failure the entry's start and length are -1 and the error is returned.
  virtual HRESULT GetEntry(int32_t index, OndoPosition* position) = 0;
  virtual std::shared_ptr<IPositionResults> Combine(IPositionResults* other) = 0;  // null on failure
  virtual void* GetObject() = 0;
};

class TItemResults : public IItemResults {
 public:
  explicit TItemResults(platform::ComPtr<IOndoItemResult> result) : result_(std::move(result)) {}
  int32_t Count() override;
  std::shared_ptr<IItemResults> Intersect(IItemResults* other) override;
  std::shared_ptr<IItemResults> Union(IItemResults* other) override;
  std::shared_ptr<IItemResults> Derive() override;
  std::shared_ptr<IItemList> Sort(const TSortSpec* spec) override;
  void* GetObject() override { return this; }
  IOndoItemResult* Library() const { return result_.Get(); }

 private:
  platform::ComPtr<IOndoItemResult> result_;
};

class TItemList : public IItemList {
 public:
  explicit TItemList(platform::ComPtr<IOndoItemList> list) : list_(std::move(list)) {}
  int32_t Count() override;
  int32_t ItemAt(int32_t index) override;
  int32_t GetSecondCount() override;
  HRESULT SetMode(int32_t mode) override;
  int32_t IndexOf(int32_t item) override;
  bool Contains(int32_t item) override;
  void* GetObject() override { return this; }

 private:
  platform::ComPtr<IOndoItemList> list_;
};

class TPositionResults : public IPositionResults {
 public:
  explicit TPositionResults(platform::ComPtr<IOndoPositionResult> positions) : positions_(std::move(positions)) {}
  int32_t Count() override;
  HRESULT GetEntry(int32_t index, OndoPosition* position) override;
  std::shared_ptr<IPositionResults> Combine(IPositionResults* other) override;
  void* GetObject() override { return this; }
  IOndoPositionResult* Library() const { return positions_.Get(); }

 private:
  platform::ComPtr<IOndoPositionResult> positions_;
};

// The item numbers of a list, in its order.
std::vector<int32_t> ItemsOf(IItemList* list);

}  // namespace ondo
