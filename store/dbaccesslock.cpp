/*
 * Backs the guard with two locks: the base class holds its own recursive mutex, while the derived
 * one leaves that mutex unused and turns the index core's UI access on and off.
 */
#include "store/dbaccesslock.h"

#include "core/logs/assertion.h"
#include "store/indexbinding.h"

namespace ondo {

void TDBAccessLock::Acquire() { mutex_.lock(); }

void TDBAccessLock::Release() { mutex_.unlock(); }

void TUIDBAccessLock::Acquire() {
  IOndo* core = IndexCore();
  ONDO_ASSERT(core != nullptr, "dbaccesslock");
  core->SetUIAccess(true);
}

void TUIDBAccessLock::Release() {
  IOndo* core = IndexCore();
  ONDO_ASSERT(core != nullptr, "dbaccesslock");
  core->SetUIAccess(false);
}

TDBAccessLock& UIDBAccessLock() {
  static TUIDBAccessLock* lock = new TUIDBAccessLock;  // used until the process ends
  return *lock;
}

}  // namespace ondo
