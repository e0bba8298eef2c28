#include "platform/mapi/rowtable.h"

#include <algorithm>
#include <utility>

#include "platform/mapi/testhook.h"

namespace ondo::platform::mapi {

HRESULT RowSource::FirstGreater(std::size_t from, ULONG tag, const SPropValue& value, std::size_t* row) {
  std::size_t n = 0;
  HRESULT hr = RowCount(&n);
  if (Failed(hr)) return hr;
  for (*row = from; *row < n; ++*row) {
    SPropValue v;
    hr = Value(*row, tag, &v);
    if (Failed(hr)) return hr;
    if (!v.IsError() && v.Type() == PROP_TYPE(tag) && CompareValues(v, value) > 0) return S_OK;
  }
  return S_OK;
}

HRESULT FixedRowSource::RowCount(std::size_t* count) {
  *count = rows_.size();
  return S_OK;
}

HRESULT FixedRowSource::Value(std::size_t row, ULONG tag, SPropValue* value) {
  for (const SPropValue& v : rows_[row].lpProps) {
    if (PROP_ID(v.ulPropTag) != PROP_ID(tag)) continue;
    if (v.IsError() || PROP_TYPE(tag) == PT_UNSPECIFIED || v.Type() == PROP_TYPE(tag)) {
      *value = v;
      return S_OK;
    }
  }
  *value = SPropValue::Error(tag, MAPI_E_NOT_FOUND);
  return S_OK;
}

RowTable::RowTable(std::shared_ptr<RowSource> source, SPropTagArray columns, std::shared_ptr<std::mutex> lock)
    : source_(std::move(source)), columns_(std::move(columns)),
      lock_(lock ? std::move(lock) : std::make_shared<std::mutex>()) {}

HRESULT RowTable::SetColumns(const SPropTagArray& tags, ULONG flags) {
  std::lock_guard<std::mutex> guard(*lock_);
  columns_ = tags;
  pollsLeft_ = (flags & TBL_ASYNC) ? MapiTestHook().asyncPolls : 0;
  settingColumns_ = pollsLeft_ > 0;
  return S_OK;
}

HRESULT RowTable::GetStatus(ULONG* status, ULONG* type) {
  if (!status) return MAPI_E_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(*lock_);
  if (type) *type = TBLTYPE_SNAPSHOT;
  if (pollsLeft_ > 0) {
    --pollsLeft_;
    *status = TBLSTAT_SETTING_COLS;
  } else {
    settingColumns_ = false;
    *status = TBLSTAT_COMPLETE;
  }
  return S_OK;
}

HRESULT RowTable::GetRowCount(ULONG, ULONG* count) {
  if (!count) return MAPI_E_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(*lock_);
  std::size_t n = 0;
  const HRESULT hr = source_->RowCount(&n);
  if (Failed(hr)) return hr;
  *count = static_cast<ULONG>(n);
  return S_OK;
}

HRESULT RowTable::SeekRow(BOOKMARK origin, std::int32_t rows, std::int32_t* sought) {
  std::lock_guard<std::mutex> guard(*lock_);
  std::size_t n = 0;
  const HRESULT hr = source_->RowCount(&n);
  if (Failed(hr)) return hr;
  std::int64_t base = 0;
  if (origin == BOOKMARK_CURRENT) base = static_cast<std::int64_t>(position_);
  else if (origin == BOOKMARK_END) base = static_cast<std::int64_t>(n);
  else if (origin != BOOKMARK_BEGINNING) return MAPI_E_INVALID_BOOKMARK;
  const std::int64_t target = std::clamp<std::int64_t>(base + rows, 0, static_cast<std::int64_t>(n));
  if (sought) *sought = static_cast<std::int32_t>(target - base);
  position_ = static_cast<std::size_t>(target);
  return S_OK;
}

HRESULT RowTable::QueryRows(std::int32_t count, ULONG, SRowSet* rows) {
  if (!rows || count < 0) return MAPI_E_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(*lock_);
  if (settingColumns_) return MAPI_E_BUSY;
  rows->clear();
  std::size_t n = 0;
  HRESULT hr = source_->RowCount(&n);
  if (Failed(hr)) return hr;
  while (count-- > 0 && position_ < n) {
    SRow row;
    row.lpProps.resize(columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      hr = source_->Value(position_, columns_[c], &row.lpProps[c]);
      if (Failed(hr)) {
        rows->clear();
        return hr;
      }
    }
    rows->push_back(std::move(row));
    ++position_;
  }
  return S_OK;
}

HRESULT RowTable::FindRow(const SRestriction& restriction, BOOKMARK origin, ULONG) {
  if (restriction.rt != RES_PROPERTY || restriction.relop != RELOP_GT) return MAPI_E_TOO_COMPLEX;
  std::lock_guard<std::mutex> guard(*lock_);
  std::size_t n = 0;
  HRESULT hr = source_->RowCount(&n);
  if (Failed(hr)) return hr;
  std::size_t row = 0;
  if (origin == BOOKMARK_CURRENT) row = position_;
  else if (origin == BOOKMARK_END) row = n;
  else if (origin != BOOKMARK_BEGINNING) return MAPI_E_INVALID_BOOKMARK;
  std::size_t found = n;
  hr = source_->FirstGreater(row, restriction.ulPropTag, restriction.value, &found);
  if (Failed(hr)) return hr;
  if (found >= n) return MAPI_E_NOT_FOUND;
  position_ = found;
  return S_OK;
}

HRESULT RowTable::GetLastError(HRESULT, ULONG, MAPIERROR* error) {
  if (!error) return MAPI_E_INVALID_PARAMETER;
  *error = MAPIERROR{};
  return S_OK;
}

ComPtr<IMAPITable> MakeFixedTable(SRowSet rows, SPropTagArray columns) {
  return ComPtr<IMAPITable>(MakeCom<RowTable>(std::make_shared<FixedRowSource>(std::move(rows)),
                                              std::move(columns), nullptr));
}

}  // namespace ondo::platform::mapi
