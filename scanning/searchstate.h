#pragma once
// The two search objects the search var conduit carries between threads:
// the record of the last search run and the user's current search. They
// hold only what the conduit and its callers rely on so far (the search
// tab, the sort order, the terms text); the search subsystem builds on them.
#include <cstdint>
#include <memory>
#include <string>

#include "core/sortorder.h"

namespace ondo {

// The last search state: a new one has search-tab id -1 and no sort order.
class TSearchLastState {
 public:
  TSearchLastState() = default;
  TSearchLastState(const TSearchLastState&) = delete;
  TSearchLastState& operator=(const TSearchLastState&) = delete;

  // Copies every field of `source`; the sort order is copied, never shared.
  void Assign(const TSearchLastState& source);

  std::int32_t searchTabId = -1;
  std::unique_ptr<TSortSpec> sortSpec;  // null: none
};

// The user's current search: search terms bound to a tab's database. A new
// one is empty (no tab, no terms) and owns its terms.
class TUserSearch {
 public:
  TUserSearch() = default;
  TUserSearch(const TUserSearch&) = delete;
  TUserSearch& operator=(const TUserSearch&) = delete;

  // Takes `source`'s tab and its terms text.
  void Assign(const TUserSearch& source);

  std::int32_t tabId = -1;  // the database id of the tab; -1: none
  std::string termsText;
};

}  // namespace ondo
