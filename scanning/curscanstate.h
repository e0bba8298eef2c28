#pragma once
// TCurScanState: the shared record of one source scanner, keyed by (database
// id, client id). Its user-interface side (requests and settings: run, pause
// or stop, the reason shown, folder lists, postpone settings, build and merge
// requests) is written only on the main thread; its scanner side (state,
// status text, last full scan, disabled flag, first-scan item count) only on
// the scanner thread. Each conduit copy holds one state per registered
// scanner; the merge of the copies moves each side in its own direction,
// guided by change counters.
//
// Neither thread changes a conduit's state in place: it takes a copy
// (IScannerVarConduit::GetCurScanState), calls setters of its own side and
// writes it back (IScannerVarConduit::WriteCurScanState), which lands only
// the caller's side.
//
// A counted setter raises its value's counter by 1 on every call; the merge
// compares counters for inequality, so two calls between merges are seen
// once, with the last value. A setter on the wrong thread raises
// AssertionFailure ("varconduit") and stores nothing.
#include <cstdint>
#include <string>

#include "core/text/dates.h"

namespace ondo {

// Requested scan states (ScanState).
inline constexpr std::uint8_t kScanRequestNone = 0;
inline constexpr std::uint8_t kScanRequestRun = 1;
inline constexpr std::uint8_t kScanRequestPause = 2;
inline constexpr std::uint8_t kScanRequestStop = 3;

// The requests the scanner copy still has to act on after a merge. Never
// copied between states.
struct TScanStatePending {
  bool scanState = false;
  bool scanStateWhy = false;
  bool lastFullTime = false;
  bool postponedSince = false;
  bool buildRequested = false;
  bool mergeRequested = false;
  bool fullScanRequested = false;
  bool initiatedByUser = false;
};

class TCurScanState {
 public:
  TCurScanState(std::int32_t databaseId, std::int32_t clientId) : DatabaseId(databaseId), ClientId(clientId) {}
  // A full copy of Source (key, both sides, counters; no pending flags).
  static TCurScanState CreateCopy(const TCurScanState& source);

  // Full: the key, every field and counter. Otherwise only the caller's side
  // with its counters (user-interface side on the main thread, scanner side
  // on the scanner thread, nothing on any other thread); never the key.
  void Assign(const TCurScanState& source, bool full);

  // User-interface side (main thread), counted.
  void SetIncludeFolders(const std::string& value);
  void SetExcludeFolders(const std::string& value);
  void SetIncludeSubFolders(const std::string& value);
  void SetExcludeSubFolders(const std::string& value);
  void SetScanState(std::uint8_t value);
  void SetScanStateWhy(const std::string& value);
  void SetLastFullTime(TDateTime value);
  void SetPostponedSince(TDateTime value);
  void SetBuildRequested(std::uint8_t value);
  void SetMergeRequested(std::uint8_t value);
  void SetFullScanRequested(std::uint8_t value);
  void SetInitiatedByUser(std::uint8_t value);
  // User-interface side (main thread), not counted.
  void SetPostponeEnabled(std::uint8_t value);
  void SetPostponeValue(std::int32_t minutes);
  void SetPostponeWaitTime(std::int32_t milliseconds);

  // Scanner side (scanner thread).
  void PublishScannerState(std::uint8_t value);
  void PublishStatusText(const std::string& value);
  void PublishLastFullTime(TDateTime value);
  void PublishDisabled(std::uint8_t value);
  // Raises the count of scans ended (a scan that became complete).
  void PublishScanEnded();
  // Both raise the InitiallyIndexed counter.
  void PublishInitiallyIndexedCount(std::int32_t value);
  void PublishInitiallyIndexedKey(const std::string& value);

  // Takes over the user-interface side of `ui` by the counter rule: each
  // counted value whose counter differs is copied with its counter (and, for
  // the requests, marked pending); the postpone settings always. Used by the
  // merge towards the scanner copy.
  void TakeRequestsFrom(const TCurScanState& ui);
  // Takes over the scanner side of `scanner`: the state, scans-ended count,
  // status text, last full scan and disabled flag always; the InitiallyIndexed count and key
  // when the counters differ. True when the count was taken.
  bool TakeScannerSideFrom(const TCurScanState& scanner);

  // Key.
  std::int32_t DatabaseId;
  std::int32_t ClientId;

  // User-interface side.
  std::string IncludeFolders, ExcludeFolders, IncludeSubFolders, ExcludeSubFolders;
  std::int32_t IncludeFoldersCounter = 0, ExcludeFoldersCounter = 0;
  std::int32_t IncludeSubFoldersCounter = 0, ExcludeSubFoldersCounter = 0;
  std::uint8_t ScanState = 0;
  std::int32_t ScanStateCounter = 0;
  std::string ScanStateWhy;
  std::int32_t ScanStateWhyCounter = 0;
  TDateTime LastFullTime = 0;
  std::int32_t LastFullTimeCounter = 0;
  TDateTime PostponedSince = 0;
  std::int32_t PostponedSinceCounter = 0;
  std::uint8_t BuildRequested = 0;
  std::int32_t BuildRequestedCounter = 0;
  std::uint8_t MergeRequested = 0;
  std::int32_t MergeRequestedCounter = 0;
  std::uint8_t FullScanRequested = 0;
  std::int32_t FullScanRequestedCounter = 0;
  std::uint8_t InitiatedByUser = 0;
  std::int32_t InitiatedByUserCounter = 0;
  std::uint8_t PostponeEnabled = 0;
  std::int32_t PostponeValue = 0;
  std::int32_t PostponeWaitTime = 0;

  // Scanner side.
  std::uint8_t ScannerState = 0;
  // How many times the scanner's state became complete: a scan that starts
  // and ends between two merges is still seen as ended.
  std::int32_t ScansEnded = 0;
  std::string StatusText;
  TDateTime LastFullScanTime = 0;
  std::uint8_t Disabled = 0;
  std::int32_t InitiallyIndexedCount = 0;
  std::string InitiallyIndexedKey;
  std::int32_t InitiallyIndexedCounter = 0;

  // Scanner copy only: what the merge still has to apply.
  TScanStatePending Pending;

 private:
  void CopyUserSide(const TCurScanState& source);
  void CopyScannerSide(const TCurScanState& source);
};

}  // namespace ondo
