/*
 * Keeps the process-wide set of links under a mutex and adapts the bound index library to the
 * index core link. Readers get a copy, so they call through it without holding the lock, and a
 * later SetScanningLinks leaves copies already taken unchanged.
 */
#include "scanning/scanlinks.h"

#include <mutex>

#include "store/indexbinding.h"

namespace ondo {

namespace {

std::mutex g_lock;
TScanningLinks g_links;

class TBoundIndexCore : public TIndexCoreLink {
 public:
  bool MayWork(TDateTime localNow, bool& may) override {
    IOndo* core = IndexCore();
    // Cleared first, so a missing core leaves `may` false as well as returning false.
    may = false;
    return core && core->MayWork(localNow, &may) == platform::S_OK;
  }
  bool WorkStep(bool& done) override {
    IOndo* core = IndexCore();
    return core && core->WorkStep(&done) == platform::S_OK;
  }
  void ReportActivity(bool libraryBusy, bool activeOrPolite, std::int32_t reserved) override {
    if (IOndo* core = IndexCore()) core->ReportActivity(libraryBusy, activeOrPolite, reserved);
  }
};

}  // namespace

void SetScanningLinks(const TScanningLinks& links) {
  std::lock_guard<std::mutex> hold(g_lock);
  // The whole set is replaced: to change one link, start from ScanningLinks() and pass the altered
  // copy back, or the others are lost.
  g_links = links;
}

TScanningLinks ScanningLinks() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_links;
}

TIndexCoreLink& BoundIndexCore() {
  static TBoundIndexCore core;
  return core;
}

}  // namespace ondo
