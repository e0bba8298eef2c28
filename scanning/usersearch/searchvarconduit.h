#pragma once
// The search var conduit: the current search shared by the main thread and
// the scanner thread. There are two copies for the whole run, the UI copy
// and a second copy for the scanner thread, created with the scanner var
// conduits (CreateVarConduits). The second copy takes over the UI copy at
// fixed points (SyncSearchVarConduit). Only CopyFrom takes a lock (the
// source's); the other operations take none, so each thread uses only its
// own copy.
#include <cstdint>
#include <memory>

#include "scanning/usersearch/searchstate.h"
#include "scanning/varconduit.h"

namespace ondo {

class TSearchVarConduit {
 public:
  TSearchVarConduit() = default;
  TSearchVarConduit(const TSearchVarConduit&) = delete;
  TSearchVarConduit& operator=(const TSearchVarConduit&) = delete;

  // The user search, created on first use (which needs the bound index
  // library: see TSearchTerms).
  TUserSearch& GetUserSearch();
  // Under `source`'s lock: takes its last search state, its user search's
  // terms (TUserSearch::CopyFrom) when the user-search counters differ and
  // it has a user search (the counter in any case), and the three integers
  // below.
  void CopyFrom(TSearchVarConduit& source);

  TSearchLastState lastState;
  // Raised by whoever changes the user search, so that copies take it over.
  std::int32_t userSearchCounter = 0;
  TVarConduitLock lock;
  std::int32_t currentDatabaseId = -1;  // the current tab's database
  std::int32_t refreshInterval = 0;     // milliseconds
  std::int32_t lastRefreshTick = 0;

 private:
  std::unique_ptr<TUserSearch> userSearch_;
};

// Creates the UI copy, then the second copy; called by CreateVarConduits.
void CreateSearchVarConduits();
// The second copy on the scanner thread, the UI copy on any other thread.
TSearchVarConduit& GetSearchVarConduit();
// The copies themselves, for tests.
TSearchVarConduit& UISearchVarConduit();
TSearchVarConduit& SecondSearchVarConduit();

// The second copy takes over the UI copy.
void SyncSearchVarConduit();

}  // namespace ondo
