#pragma once
// What the index database's source files share: the items table's item
// states and row columns, and the guard that every call of the database's
// interface runs in.
#include <new>
#include <stdexcept>
#include <string>

#include "indexlib/database.h"

namespace ondo::indexlib {

// Item states in the items table.
inline constexpr int kItemLive = 0;
inline constexpr int kItemDeleted = 1;
inline constexpr int kItemOpen = 2;

// The items table's column of a stored field.
inline std::string RowColumn(int32_t field) { return "f" + std::to_string(field); }

// The database cannot be used now (not loadable, damaged, being loaded).
struct NotUsable {};

// Runs `body` under the access lock: NotUsable answers E_FAIL, a failed
// allocation E_OUTOFMEMORY, any other error is reported (Fail) and answers
// E_FAIL.
template <class Body>
HRESULT Database::Guarded(const char* operation, Body body) {
  LockGuard guard(*core_);
  try {
    return body();
  } catch (const NotUsable&) {
    return E_FAIL;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::exception& error) {
    Fail(operation, error);
    return E_FAIL;
  }
}

}  // namespace ondo::indexlib
