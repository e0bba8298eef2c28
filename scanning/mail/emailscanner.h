#pragma once
// TEmailScanner: what every mail client's e-mail source shares. The full-scan
// policy (a full pass at the user's request or when the last full pass is
// more than a day old, marked by "all-fullscan-" + key + ".dat" in the data
// folder while it is due or running), the end of a pass (message
// WM_EMAIL_SOURCE_CHECK to the main window, whose handler CheckEmailSourceUse
// lowers the update frequency of an unused client once per source), the
// per-folder scan times of "all-email-inc.ini" and the question whether a
// client is installed.
//
// Scanner operations run on the scanner thread; CheckEmailSourceUse runs on
// the user-interface thread. The folder-scan-time file is the scanner
// thread's.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "scanning/progressscanner.h"

namespace ondo {

// WM_USER + 1126: an e-mail pass ended (wParam the database id 100, lParam the
// source kind).
inline constexpr std::uint32_t WM_EMAIL_SOURCE_CHECK = 1526;

class TEmailScanner : public TProgressScanner {
 public:
  // Kind 1 to 5 of the All database.
  explicit TEmailScanner(std::int32_t kind);
  ~TEmailScanner() override;

  void OnScanStart() override;
  void OnIndexErased() override;
  void OnDatabaseReloaded() override;
  // Writes the folder scan times (the program is ending).
  void OnShutdown() override;
  void ResetScanProgress() override;
  void BeginFullScan(bool full) override;
  void EndFullScan() override;
  void GetChildLinkFields(std::int32_t& parentLinkField, std::int32_t& childLinkField) override;
  // Whether the client's mail program is present.
  virtual bool IsClientInstalled() = 0;
  // Called by the sources after stopping or pausing.
  virtual void ScanStopped() {}

  // Deletes the row with every attachment whose parent UID (69) is its UID.
  bool DeleteEmailWithAttachments(std::int32_t row) { return DeleteItem(row); }

  // Set once the source-use check ran: later passes post nothing.
  bool EndReported() const { return endReported_.load(); }
  void SetEndReported() { endReported_.store(true); }
  // The marker file of this client.
  std::string FullScanMarkerPath() const;

 private:
  void PostSourceCheck();
  std::atomic<bool> endReported_{false};
};

// The e-mail scanner of a kind (1 to 5); null when none exists.
TEmailScanner* FindEmailScanner(std::int32_t kind);
// The answer of that kind's scanner (false when it has none); any other kind
// raises std::logic_error "BUG: Unknown email client passed to IsClientInstalled".
bool IsClientInstalled(std::int32_t kind);

// The main window's scan scheduling of a source: its incremental scan type
// and its daily scan time. Until the window's own lands these do nothing.
struct TEmailScanScheduling {
  std::function<void(std::int32_t databaseId, std::int32_t type, std::int32_t kind)> setIncrementalScanType;
  std::function<void(std::int32_t type, std::int32_t kind, double dayTime)> setDailyScanTime;
};
void SetEmailScanScheduling(TEmailScanScheduling scheduling);

// The handler of WM_EMAIL_SOURCE_CHECK (user-interface thread): once per
// source (General "<source>UnusedCheck"), after an installation that set
// "InitialInstallVersion", a client on incremental scans whose newest e-mail
// is more than 30 days old (or that has none) goes to a daily scan at 3:00.
void CheckEmailSourceUse(TEmailScanner& scanner);

// Folder scan times ("all-email-inc.ini", section = the folder key with "["
// and "]" as "<" and ">", CR and LF as "%0D" and "%0A"; key "DateTime").
// The first call reads the file; 0 when absent or unreadable.
void SaveEmailFolderScanTime(const std::string& folderKey, std::time_t time);
std::time_t LoadEmailFolderScanTime(const std::string& folderKey);
void EraseEmailFolderScanTime(const std::string& folderKey);
// The folder's file stamp as last read whole (key "Stamp" beside
// "DateTime", erased with it); "" when none.
void SaveEmailFolderStamp(const std::string& folderKey, const std::string& stamp);
std::string LoadEmailFolderStamp(const std::string& folderKey);
// Writes the file when something was saved since (errors ignored).
void FlushEmailFolderScanTimes();
// Every section gone in memory (the index was erased).
void ClearEmailFolderScanTimes();
// Forgets the file held in memory (tests, a new data folder).
void ResetEmailFolderScanTimes();
// The section name of a folder key.
std::string EmailFolderSection(const std::string& folderKey);

// Re-reads the detail level of the e-mail scan log.
void ReloadEmailScanLogLevel();

// The e-mail item's hooks (scan-log line, StoreEmailBodies), the preview
// writer and the WM_EMAIL_SOURCE_CHECK handler; on the user-interface thread
// at start-up.
void InstallEmailServices();

}  // namespace ondo
