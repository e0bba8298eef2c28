#include "sources/outlook/outlookrelease.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/scanner.h"
#include "sources/outlook/mapilifecycle.h"
#include "sources/outlook/outlookstate.h"

namespace ondo {

namespace {

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

std::vector<IOutlookReleasable*>& Registered() {
  static std::vector<IOutlookReleasable*> scanners;
  return scanners;
}

std::vector<IOutlookReleasable*> Snapshot() {
  std::lock_guard<std::mutex> hold(RegistryLock());
  return Registered();
}

std::optional<std::uint32_t>& LastFailureRelease() {
  static std::optional<std::uint32_t> tick;
  return tick;
}

}  // namespace

void RegisterOutlookScanner(IOutlookReleasable* scanner) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  Registered().push_back(scanner);
}

void UnregisterOutlookScanner(IOutlookReleasable* scanner) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  auto& all = Registered();
  all.erase(std::remove(all.begin(), all.end(), scanner), all.end());
}

void ReleaseOutlook() {
  LogAllPimScans("Outlook release");
  for (IOutlookReleasable* scanner : Snapshot()) scanner->ReleaseScan();
  CleanupMAPI();
  UninitializeMAPI();
  SetOutlookReleased(true);
}

void RestartOutlook() {
  LogAllPimScans("Outlook restart");
  for (IOutlookReleasable* scanner : Snapshot()) scanner->RestartScan();
}

bool ReleaseAfterOutlookFailure() {
  const std::uint32_t now = ScanTickCount();
  auto& last = LastFailureRelease();
  if (last && now - *last < kReleaseIntervalMs) {
    LogAllPimScans("Outlook failed again within 10 minutes of a release; scanning paused");
    for (IOutlookReleasable* scanner : Snapshot()) scanner->PauseScanWith(kErrorClickToTryAgain);
    return false;
  }
  last = now;
  ReleaseOutlook();
  RestartOutlook();
  return true;
}

void ResetOutlookFailureRelease() { LastFailureRelease().reset(); }

}  // namespace ondo
