#pragma once
// What the tab databases need of the scanning framework and of the main
// window. The scanning framework and the main window install their
// implementations at start-up; until then the databases act as if no scanner
// existed and every call came from the user-interface thread.
#include <cstdint>
#include <functional>
#include <string>

namespace ondo {

// Scanner states the databases test.
inline constexpr int32_t kScannerScanning = 1;
inline constexpr int32_t kScannerPaused = 2;
inline constexpr int32_t kScannerComplete = 3;

class TScanner {
 public:
  virtual ~TScanner() = default;
  virtual int32_t State() = 0;
  virtual void EraseIndex() = 0;
  virtual void MarkReloaded() = 0;
  virtual void OnDatabaseReloaded() = 0;
  // Pauses the scanner and shows the status text.
  virtual void PauseWithStatus(const std::string& status) = 0;
};

class TScannerServices {
 public:
  virtual ~TScannerServices() = default;
  virtual int32_t ScannerCount(int32_t databaseId) = 0;
  // index 1 to ScannerCount; null when none.
  virtual TScanner* FindScanner(int32_t databaseId, int32_t index) = 0;
  // Whether a scanner of the database other than `scanner` is scanning or paused.
  virtual bool AnyOtherScannerScanningOrPaused(TScanner* scanner, int32_t databaseId) = 0;
  virtual void ShutdownScanners(int32_t databaseId) = 0;
  virtual bool OnScannerThread() = 0;
  // Queues work to the scanner thread (a scanner-thread event through the
  // locked conduit).
  virtual void QueueToScannerThread(std::function<void()> work) = 0;
};

class TWindowServices {
 public:
  virtual ~TWindowServices() = default;
  virtual bool OnUIThread() = 0;
  virtual bool ProgramClosing() = 0;
  virtual bool UserActivityPending() = 0;
  // An interruptible search starts (user-interface thread): activity from
  // before this moment no longer counts.
  virtual void InterruptionArmed() {}
};

// Null removes; the caller keeps ownership and outlives the databases.
void SetScannerServices(TScannerServices* services);
TScannerServices* ScannerServices();
void SetWindowServices(TWindowServices* services);
TWindowServices* WindowServices();

}  // namespace ondo
