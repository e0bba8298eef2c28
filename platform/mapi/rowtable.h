#pragma once
// The one table implementation of the layer: rows come from a source, the
// table keeps the columns, the position and the asynchronous column state.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/com.h"
#include "platform/mapi/mapi.h"

namespace ondo::platform::mapi {

// What a table reads its rows from. Calls come under the table's lock.
class RowSource {
 public:
  virtual ~RowSource() = default;
  // The number of rows, or a failure (a store that cannot be read).
  virtual HRESULT RowCount(std::size_t* count) = 0;
  // One value of one row: an error value when the row has none; a failure
  // of the store is the call's result.
  virtual HRESULT Value(std::size_t row, ULONG tag, SPropValue* value) = 0;
  // The first row from `from` on whose `tag` value is greater than `value`
  // (*row = the row count when none is). The default reads every value; a
  // source that can ask its store at once does so.
  virtual HRESULT FirstGreater(std::size_t from, ULONG tag, const SPropValue& value, std::size_t* row);
};

// Rows held in memory (profiles, services, stores).
class FixedRowSource : public RowSource {
 public:
  explicit FixedRowSource(SRowSet rows) : rows_(std::move(rows)) {}
  HRESULT RowCount(std::size_t* count) override;
  HRESULT Value(std::size_t row, ULONG tag, SPropValue* value) override;

 private:
  SRowSet rows_;
};

class RowTable : public ComObject<IMAPITable> {
 public:
  // `lock` is the store's (null: the table's own).
  RowTable(std::shared_ptr<RowSource> source, SPropTagArray columns, std::shared_ptr<std::mutex> lock);

  HRESULT SetColumns(const SPropTagArray& tags, ULONG flags) override;
  HRESULT GetStatus(ULONG* status, ULONG* type) override;
  HRESULT GetRowCount(ULONG flags, ULONG* count) override;
  HRESULT SeekRow(BOOKMARK origin, std::int32_t rows, std::int32_t* sought) override;
  HRESULT QueryRows(std::int32_t count, ULONG flags, SRowSet* rows) override;
  HRESULT FindRow(const SRestriction& restriction, BOOKMARK origin, ULONG flags) override;
  HRESULT GetLastError(HRESULT code, ULONG flags, MAPIERROR* error) override;

 private:
  std::shared_ptr<RowSource> source_;
  SPropTagArray columns_;
  std::shared_ptr<std::mutex> lock_;
  std::size_t position_ = 0;
  // Polls that still answer "setting columns"; the setting ends at the
  // first poll after them.
  int pollsLeft_ = 0;
  bool settingColumns_ = false;
};

ComPtr<IMAPITable> MakeFixedTable(SRowSet rows, SPropTagArray columns);

}  // namespace ondo::platform::mapi
