#pragma once
// The Outlook scanners in the scanning framework: TOutlookScanHelper logs on
// (on the user-interface thread), makes one walker per profile and per
// listed ".pst" file (default profile first, then the .pst files, then the
// other profiles), steps them on the scanner thread one after the other and
// reports the scan's progress; TOutlookScanner is the framework's scanner of
// one Outlook kind, with the forced full scans and their marker file.
//
// Threads: Logon runs on the user-interface thread while the scanner thread
// sees logon state 1 and reports nothing to do; everything else runs on the
// scanner thread. The walkers are the logon's until it sets state 2, the
// scanner thread's afterwards.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "scanning/progressscanner.h"
#include "sources/outlook/incrementaloutlook.h"
#include "sources/outlook/outlookrelease.h"
#include "sources/outlook/pstlist.h"

namespace ondo {

class TOutlookScanHelper {
 public:
  explicit TOutlookScanHelper(TProgressScanner& scanner);
  virtual ~TOutlookScanHelper();
  TOutlookScanHelper(const TOutlookScanHelper&) = delete;
  TOutlookScanHelper& operator=(const TOutlookScanHelper&) = delete;

  // 0 not started, 1 logon running, 2 logged on.
  int LogonState() const { return logonState_.load(); }
  // Back to 0: the next idle step logs on anew (a scan's start).
  void ResetLogon() { logonState_.store(0); }
  // State 0: 1, the logon queued to the user-interface thread, false.
  // State 1: false. State 2: true.
  bool EnsureLoggedOn();
  // The logon (user-interface thread): the walkers of every profile.
  void Logon();
  // The listed .pst files to scan beside the given profiles. A listed file
  // that no longer exists leaves the list and the index when its folder
  // exists; when the folder is missing too (an unmounted disk or share) the
  // path and its rows stay (logged).
  std::optional<PstList> GetPstFilesToScan(const std::vector<std::string>& profiles);
  // One idle step of the scan (scanner thread).
  void DoScanIdle(bool& nothingToDo);
  // Frees the walkers (after the step that is running, when called from
  // one) and logs "Done Incrementally Scanning Outlook".
  void EndScan();
  virtual void RemoveAllOldProfileFolders(const std::string& profile, const std::string& owner);
  virtual void ReportSkippedItems() {}

  void SetPstFilesSupported(bool supported) { pstSupported_ = supported; }
  const std::vector<std::unique_ptr<TIncrementalOutlook>>& Walkers() const { return walkers_; }
  void Log(const std::string& text, int level = 1) const;
  // The kind's scan log (default the e-mail scan log).
  void SetLog(std::function<void(const std::string&, int)> log) { log_ = std::move(log); }

 protected:
  // A walker of the kind for `profile` ("" the default profile), logged on.
  virtual std::unique_ptr<TIncrementalOutlook> CreateIncrementalScanner(const std::string& profile) = 0;
  TProgressScanner& Scanner() const { return scanner_; }

 private:
  struct Life {
    std::mutex lock;
    TOutlookScanHelper* helper = nullptr;
  };
  bool StopLogon(bool releasedAtStart) const;
  void FreeWalkers();

  TProgressScanner& scanner_;
  std::function<void(const std::string&, int)> log_;
  std::vector<std::unique_ptr<TIncrementalOutlook>> walkers_;
  std::vector<std::unique_ptr<TIncrementalOutlook>> retired_;
  std::shared_ptr<Life> life_;
  std::atomic<int> logonState_{0};
  bool progressKnown_ = false;
  bool pstSupported_ = false;
  bool stepping_ = false;
};

// How a logon reaches the user-interface thread: a queued call on the
// application's event loop unless a test sets another (null restores it).
void SetOutlookLogonRunner(std::function<void(std::function<void()>)> runner);

class TOutlookScanner : public TProgressScanner, public IOutlookReleasable {
 public:
  TOutlookScanner(std::int32_t databaseId, std::string keyName, std::string clientName, std::string sourceName,
                  std::int32_t sourceField, std::int32_t clientId, std::string markerSource);
  ~TOutlookScanner() override;

  // The kind's helper (made by the kind's constructor).
  void SetHelper(std::unique_ptr<TOutlookScanHelper> helper) { helper_ = std::move(helper); }
  TOutlookScanHelper* Helper() const { return helper_.get(); }
  // Data folder + the database's short name + "fullscan-" + the marker
  // source + ".dat".
  std::string FullScanMarkerPath() const;

  void OnScanStart() override;
  void OnScanIdle(bool& idle) override;
  void OnScanStop() override;
  // The base reset; at the user's request or more than a day after the last
  // full scan, the marker is written (the reason logged).
  void ResetScanProgress() override;
  void BeginFullScan(bool full) override;
  // The marker deleted, the scan complete, "Scan finished".
  void EndFullScan() override;

  // IOutlookReleasable.
  void ReleaseScan() override;
  void RestartScan() override;
  void PauseScanWith(const std::string& reason) override { PauseWithStatus(reason); }

 private:
  std::unique_ptr<TOutlookScanHelper> helper_;
  std::string markerSource_;
  bool scanningAtRelease_ = false;
};

}  // namespace ondo
