/*
 * Tells which thread is calling by comparing thread ids; a mutex guards the recorded main id,
 * since different threads may ask.
 */
#include "scanning/threadroles.h"

#include <atomic>
#include <mutex>

#include "core/settings/adminini.h"

namespace ondo {

namespace {
std::mutex g_lock;
std::thread::id g_mainThread;
}  // namespace

void SetMainThreadId(std::thread::id id) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_mainThread = id;
}

std::thread::id MainThreadId() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_mainThread;
}

bool MainThreadRecorded() { return MainThreadId() != std::thread::id(); }

bool OnMainThread() {
  const std::thread::id main = MainThreadId();
  // A default id matches no running thread, so without this branch no caller would count as main
  // before one is recorded.
  if (main == std::thread::id()) return !OnScannerThread();
  return main == std::this_thread::get_id();
}

bool OnScannerThread() { return ScannerThreadId() == std::this_thread::get_id(); }

}  // namespace ondo
