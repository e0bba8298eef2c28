#pragma once
// What the scanner thread and the var conduits call of the parts of the
// scanning framework that sit on top of them: the scanner manager and its
// scanners, the external-scanner channel, the text-extraction client, the
// file scanner, the attachment queue, the index library's core and the
// creators of the source scanners. Each part installs its implementation at
// start-up, before the scanner thread is resumed (SetScanningLinks); a link
// left empty is skipped (the index core falls back to the bound library).
#include <cstdint>
#include <functional>
#include <string>

#include "core/text/dates.h"
#include "platform/winbus.h"

namespace ondo {

class TScannerVarConduitWrapper;

// A registered scanner as the conduit merge and the scan order see it.
class TConduitScanner {
 public:
  virtual ~TConduitScanner() = default;
  virtual std::int32_t ConduitDatabaseId() = 0;
  virtual std::int32_t ConduitClientId() = 0;
  virtual std::string GetStatusText() = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetLastFullTime(TDateTime time) = 0;
  virtual void SetPostponedSince(TDateTime time) = 0;
  virtual void SetInitiatedByUser(bool byUser) = 0;
  virtual void SetBuildRequested(std::uint8_t value) = 0;
  virtual void SetMergeRequested(std::uint8_t value) = 0;
  virtual void SetFullScanRequested(std::uint8_t value) = 0;
  virtual void StartScan() = 0;
  virtual void PauseScan() = 0;
  virtual void CompleteScan() = 0;
};

// The scanner manager, as the thread's loop and the merge call it.
class TScannerManagerLink {
 public:
  virtual ~TScannerManagerLink() = default;
  // The registered scanner of a key; null when none.
  virtual TConduitScanner* FindScanner(std::int32_t databaseId, std::int32_t clientId) = 0;
  virtual void PostponeAll() = 0;
  // Each may clear `idle` when it did work.
  virtual void Step(bool& idle) = 0;
  virtual void PollDatabases() = 0;
  virtual void AfterCommitCheck(bool& idle) = 0;
  // -1: the scanners of every database.
  virtual void ShutdownScanners(std::int32_t databaseId) = 0;
};

// The external-scanner channel (its WM_COPYDATA ids are 288..297).
class TExternalScannerLink {
 public:
  virtual ~TExternalScannerLink() = default;
  virtual void ProcessQueue() = 0;
  virtual void BuildMergeStep(bool& idle) = 0;
  virtual bool HandleCopyData(platform::HWND sender, std::uint64_t id, const std::string& data) = 0;
  virtual void FinishPendingExternalText() = 0;
  // The thread is ending: a document whose text is still open is closed, so
  // that the index's last commit holds it.
  virtual void FinishAtExit() {}
};

// The text-extraction client: its replies arrive on the thread's window.
// `senderPid` is the process the message layer saw sending the reply.
class TTextClientLink {
 public:
  virtual ~TTextClientLink() = default;
  virtual bool HandleReply(pid_t senderPid, std::uint64_t id, const std::string& data) = 0;
  // The answer the window gives the reply: HandleReply's result as 1 or 0,
  // or a client's own answer that also asks the process for its next piece.
  virtual platform::LRESULT ReplyAnswer(pid_t senderPid, std::uint64_t id, const std::string& data) {
    return HandleReply(senderPid, id, data) ? 1 : 0;
  }
  virtual void HandleReady(platform::Msg& msg) = 0;
};

// The file scanner's parts that the loop and the merge call.
class TFileScannerLink {
 public:
  virtual ~TFileScannerLink() = default;
  virtual void PollDirectoryMonitors() = 0;
  virtual void FinishPendingFileText() = 0;
  // The indexed-folder list changed: the folder-scope cache is stale.
  virtual void InvalidateFolderScope() = 0;
  // How long until waiting changes are due for their walk (0: now), for the
  // loop's idle wait; kNoChangeWalkDue while none wait.
  static constexpr std::uint32_t kNoChangeWalkDue = 0xFFFFFFFFu;
  virtual std::uint32_t MsUntilChangeWalk() { return kNoChangeWalkDue; }
};

// The index library's core operations of one pass.
class TIndexCoreLink {
 public:
  virtual ~TIndexCoreLink() = default;
  // False when the call failed.
  virtual bool MayWork(TDateTime localNow, bool& may) = 0;
  virtual bool WorkStep(bool& done) = 0;
  virtual void ReportActivity(bool libraryBusy, bool activeOrPolite, std::int32_t reserved) = 0;
};

struct TScanningLinks {
  TScannerManagerLink* manager = nullptr;
  TExternalScannerLink* external = nullptr;
  TTextClientLink* textClient = nullptr;
  TFileScannerLink* fileScanner = nullptr;
  TIndexCoreLink* indexCore = nullptr;  // null: the bound index library
  // The attachment queue's pending text completion.
  std::function<void()> finishFailedAttachment;
  // Creates the source scanners on the scanner thread, in their order
  // (each registers itself with the manager).
  std::function<void()> createScanners;
  // Reads the settings into a conduit copy / writes them back.
  std::function<void(TScannerVarConduitWrapper& view)> loadSettings;
  std::function<void(TScannerVarConduitWrapper& view)> saveSettings;
  // The main form's window, registered for queued events once the user
  // interface is up (0: none).
  platform::HWND mainWindow = 0;
};

void SetScanningLinks(const TScanningLinks& links);
TScanningLinks ScanningLinks();

// The index core link over the bound index library.
TIndexCoreLink& BoundIndexCore();

}  // namespace ondo
