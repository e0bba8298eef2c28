#include "scanning/usersearch/searchvarconduit.h"

#include "scanning/threadroles.h"

namespace ondo {

namespace {

std::unique_ptr<TSearchVarConduit> g_ui;
std::unique_ptr<TSearchVarConduit> g_second;

}  // namespace

TUserSearch& TSearchVarConduit::GetUserSearch() {
  if (!userSearch_) userSearch_ = std::make_unique<TUserSearch>();
  return *userSearch_;
}

void TSearchVarConduit::CopyFrom(TSearchVarConduit& source) {
  if (&source == this) return;
  TVarConduitLockHold hold(source.lock);
  lastState.Assign(source.lastState);
  if (userSearchCounter != source.userSearchCounter) {
    // The source's search is read, never created here: it belongs to the
    // other thread. Without one there are no terms to take.
    if (source.userSearch_) GetUserSearch().CopyFrom(*source.userSearch_);
    userSearchCounter = source.userSearchCounter;
  }
  currentDatabaseId = source.currentDatabaseId;
  refreshInterval = source.refreshInterval;
  lastRefreshTick = source.lastRefreshTick;
}

void CreateSearchVarConduits() {
  g_ui = std::make_unique<TSearchVarConduit>();
  g_second = std::make_unique<TSearchVarConduit>();
}

TSearchVarConduit& UISearchVarConduit() {
  if (!g_ui) CreateSearchVarConduits();
  return *g_ui;
}

TSearchVarConduit& SecondSearchVarConduit() {
  if (!g_second) CreateSearchVarConduits();
  return *g_second;
}

TSearchVarConduit& GetSearchVarConduit() {
  return OnScannerThread() ? SecondSearchVarConduit() : UISearchVarConduit();
}

void SyncSearchVarConduit() { SecondSearchVarConduit().CopyFrom(UISearchVarConduit()); }

}  // namespace ondo
