#include "sources/outlook/outlookstate.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "sources/outlook/outlooksessions.h"

namespace ondo {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

std::atomic<bool> g_released{false};
std::atomic<bool> g_sharedExchange{false};
std::atomic<bool> g_exchangeRefused{false};

std::string& ExchangeProfile() {
  static std::string profile;
  return profile;
}

std::vector<TMapiItem>& EmailStores() {
  static std::vector<TMapiItem> stores;
  return stores;
}

}  // namespace

bool OutlookReleased() { return g_released.load(); }
void SetOutlookReleased(bool released) { g_released.store(released); }
bool SharedExchangeSession() { return g_sharedExchange.load(); }
void SetSharedExchangeSession(bool shared) { g_sharedExchange.store(shared); }
bool ExchangeLogonRefused() { return g_exchangeRefused.load(); }
void SetExchangeLogonRefused(bool refused) { g_exchangeRefused.store(refused); }

std::string ExchangeProfileName() {
  Guard guard(OutlookCacheLock());
  return ExchangeProfile();
}

void SetExchangeProfileName(const std::string& profile) {
  Guard guard(OutlookCacheLock());
  ExchangeProfile() = profile;
}

void ResetEmailStoreList() {
  Guard guard(OutlookCacheLock());
  EmailStores().clear();
}

void ClearEmailStoreList() { ResetEmailStoreList(); }

bool IsEmailStoreSeen(const TMapiItem& store) {
  Guard guard(OutlookCacheLock());
  for (const TMapiItem& seen : EmailStores())
    if (seen.SameEntryId(store)) return true;
  return false;
}

void RememberEmailStore(const TMapiItem& store) {
  Guard guard(OutlookCacheLock());
  if (!IsEmailStoreSeen(store)) EmailStores().push_back(store);
}

void ForgetEmailStore(const std::string& entryIdHex) {
  Guard guard(OutlookCacheLock());
  auto& stores = EmailStores();
  for (auto it = stores.begin(); it != stores.end();)
    it = it->GetEntryIdHex() == entryIdHex ? stores.erase(it) : it + 1;
}

std::size_t EmailStoreCount() {
  Guard guard(OutlookCacheLock());
  return EmailStores().size();
}

}  // namespace ondo
