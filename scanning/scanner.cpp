#include "scanning/scanner.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <new>
#include <set>
#include <system_error>

#include "core/logs/assertion.h"
#include "core/idletime.h"
#include "core/queuedevents.h"
#include "core/retry.h"
#include "core/text/translations.h"
#include "core/logs/usagelog.h"
#include "platform/eventlog.h"
#include "platform/winbus.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/scannermanager.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"
#include "store/lists/bufferedfile.h"
#include "store/database.h"
#include "store/datafolder.h"

namespace ondo {

namespace {

void AssertScannerThread() { ONDO_ASSERT(OnScannerThread(), "scanner"); }

bool StatvfsSpace(const std::string& path, std::uint64_t& available, std::uint64_t& total, int& error) {
  struct statvfs info {};
  if (statvfs(path.c_str(), &info) != 0) {
    error = LastSystemError();
    return false;
  }
  available = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  total = static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize;
  return true;
}

TScannerHooks WithDefaults(TScannerHooks hooks) {
  if (!hooks.idleTime) hooks.idleTime = [] { return IdleTime(); };
  if (!hooks.textClientBusy) hooks.textClientBusy = [] { return false; };
  if (!hooks.diskSpace) hooks.diskSpace = StatvfsSpace;
  return hooks;
}

TScannerHooks& Hooks() {
  static TScannerHooks hooks = WithDefaults({});
  return hooks;
}

bool AllKind(std::int32_t databaseId, std::int32_t clientId) {
  return databaseId == kAllDatabaseIdValue && clientId >= 1 && clientId <= 13;
}

// The low-disk check's memory: process-wide, as there is one data folder.
struct TLowDiskState {
  bool ran = false;
  std::uint32_t lastRun = 0;
  bool warned = false;
  std::uint32_t warningTick = 0;
  bool failureLogged = false;
};
TLowDiskState g_lowDisk;

}  // namespace

void SetScannerHooks(TScannerHooks hooks) { Hooks() = WithDefaults(std::move(hooks)); }
const TScannerHooks& ScannerHooks() { return Hooks(); }

// ---- creation ----

TScannerBase::TScannerBase(std::int32_t databaseId, std::string keyName, std::string clientName,
                           std::string sourceName, std::int32_t sourceField, std::int32_t clientId)
    : databaseId_(databaseId),
      clientId_(clientId),
      sourceField_(sourceField),
      sourceName_(std::move(sourceName)),
      clientName_(std::move(clientName)),
      keyName_(std::move(keyName)),
      state_(*this) {
  AssertScannerThread();
  TScannerManager::Ensure().Add(*this);
}

TScannerBase::~TScannerBase() {
  if (TScannerManager* manager = TScannerManager::Instance()) {
    try {
      manager->Remove(*this);
    } catch (...) {
      // A scanner leaves the list whatever the shared state says.
    }
    if (manager->Empty()) TScannerManager::Free();
  }
}

std::string TScannerBase::GetDisplayName() {
  if (!displayName_) displayName_ = Translate(sourceName_);
  return *displayName_;
}

bool TScannerBase::IsDisabled() {
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  if (conduit->ScanOrderIndexOf(databaseId_, clientId_) >= conduit->ScanOrderCount()) return false;
  return conduit->GetCurScanState(databaseId_, clientId_).Disabled != 0;
}

void TScannerBase::FillFolderSelection(QObject*, std::string& text) { text.clear(); }

// ---- state changes ----

void TScannerBase::StartScanFrom(std::uint8_t before) {
  state_.SetState(kScanScanning);
  if (TScannerManager* manager = TScannerManager::Instance()) manager->Reprioritize(nullptr);
  state_.SetStatusText("");
  if (before == kScanPaused) {
    if (!writesLost_) {
      OnScanResume();
      return;
    }
    // The paused pass lost writes: the scan starts again from its beginning.
    StopScan();
  }
  writesLost_ = false;
  OnScanStart();
  if (AllKind(databaseId_, clientId_)) CountScanStart(clientId_);
  firstIdleStep_ = true;
  applyRequests_ = true;
}

void TScannerBase::StartScan() {
  AssertScannerThread();
  if (IsDisabled()) return;
  const std::uint8_t before = state_.GetState();
  if (before == kScanScanning || before == kScanShutDown) return;
  StartScanFrom(before);
}

void TScannerBase::PauseScan() {
  AssertScannerThread();
  if (IsDisabled()) return;
  const std::uint8_t before = state_.GetState();
  if (before == kScanPaused || before == kScanShutDown) return;
  if (before == kScanIdle || before == kScanComplete) {
    const std::string explanation = state_.GetExplanation();
    StartScanFrom(before);
    if (!explanation.empty()) state_.SetStatusText(explanation);
  }
  postponed_ = false;
  startingSoon_ = false;
  state_.SetState(kScanPaused);
  OnScanPause();
  RequestIndexCommit();
}

void TScannerBase::EndScan(bool reachedEnd) {
  AssertScannerThread();
  const std::uint8_t before = state_.GetState();
  if (before == kScanComplete || before == kScanShutDown) return;
  if (reachedEnd && before != kScanIdle) {
    // The pass's last writes are in the index before the pass counts as done.
    if (TDatabase* database = FindDatabase(databaseId_)) CommitAndCheck(*database);
    if (writesLost_) {
      if (state_.GetState() == kScanScanning) {
        if (TScannerManager* manager = TScannerManager::Instance()) {
          manager->PauseForExhaustedResource(databaseId_, kErrorClickToTryAgain);
        } else {
          PauseWithStatus(kErrorClickToTryAgain);
        }
      }
      return;
    }
  }
  state_.SetState(kScanComplete);
  if (before == kScanIdle) return;
  RequestIndexCommit();
  if (reachedEnd) state_.SetFullScanComplete(true);
  if (TScannerManager* manager = TScannerManager::Instance()) manager->Reprioritize(this);
  StopScan();
}

void TScannerBase::CompleteScan() { EndScan(false); }
void TScannerBase::FinishScan() { EndScan(true); }

void TScannerBase::Rescan(bool keepPaused) {
  AssertScannerThread();
  if (IsDisabled()) return;
  const std::uint8_t before = state_.GetState();
  if (before == kScanShutDown || (keepPaused && before == kScanComplete)) return;
  if (before == kScanScanning || before == kScanPaused) {
    StopScan();
    state_.SetState(kScanIdle);
  }
  StartScan();
  if (keepPaused && (before == kScanIdle || before == kScanPaused)) PauseScan();
}

void TScannerBase::Shutdown() {
  const std::uint8_t before = state_.GetState();
  if (before == kScanShutDown) return;
  if (before == kScanScanning || before == kScanPaused) StopScan();
  state_.SetState(kScanShutDown);
  OnShutdown();
}

void TScannerBase::StopScan() {
  if (AllKind(databaseId_, clientId_)) CountScanStop(clientId_);
  OnScanStop();
}

void TScannerBase::Disable() {
  AssertScannerThread();
  {
    IScannerVarConduit conduit = GetScannerVarConduit(true);
    if (conduit->ScanOrderIndexOf(databaseId_, clientId_) < conduit->ScanOrderCount()) {
      TCurScanState state = conduit->GetCurScanState(databaseId_, clientId_);
      state.PublishDisabled(1);
      conduit->WriteCurScanState(state);
    }
  }
  CompleteScan();
}

void TScannerBase::EraseIndex() {
  CompleteScan();
  state_.SetFullScanComplete(false);
  SetBuilding(false);
  SetMerging(false);
  SetFlushing(false);
  if (platform::HWND window = ScanningLinks().mainWindow) {
    platform::PostMessage(window, WM_SCANNER_INDEX_ERASED, static_cast<platform::WPARAM>(databaseId_),
                          static_cast<platform::LPARAM>(clientId_));
  }
  OnIndexErased();
}

void TScannerBase::NoteWritesLost() {
  const std::uint8_t state = state_.GetState();
  if (state != kScanScanning && state != kScanPaused) return;
  writesLost_ = true;
  OnWritesLost();
}

void TScannerBase::NotifyDatabaseReloaded() {
  AssertScannerThread();
  MarkReloaded();
  OnDatabaseReloaded();
}

void TScannerBase::PauseWithStatus(const std::string& status) {
  PauseScan();
  state_.SetStatusText(status);
}

// ---- database-wide flags ----

template <typename F>
void TScannerBase::ForEachOfDatabase(F&& each) {
  TScannerManager* manager = TScannerManager::Instance();
  if (!manager) {
    each(*this);
    return;
  }
  for (TScannerBase* scanner : manager->ScannersOf(databaseId_)) each(*scanner);
}

void TScannerBase::SetBuilding(bool flag) {
  ForEachOfDatabase([flag](TScannerBase& s) {
    s.building_ = flag;
    s.progress_.SetBuilding(flag);
  });
}

void TScannerBase::SetMerging(bool flag) {
  ForEachOfDatabase([flag](TScannerBase& s) {
    s.merging_ = flag;
    s.progress_.SetMerging(flag);
  });
}

void TScannerBase::SetFlushing(bool flag) {
  ForEachOfDatabase([flag](TScannerBase& s) { s.flushing_ = flag; });
}

void TScannerBase::UpdateBuildMergeProgress() {
  TDatabase* database = FindDatabase(databaseId_);
  if (!database || !(building_ || merging_)) return;
  std::int32_t total = 0, position = 0;
  if (building_) {
    database->GetBuildProgress(total, position);
  } else {
    database->GetMergeProgress(total, position);
  }
  ForEachOfDatabase([&](TScannerBase& s) {
    s.progress_.SetTotal(static_cast<std::uint32_t>(std::max(total, 0)));
    s.progress_.SetPosition(static_cast<std::uint32_t>(std::max(position, 0)));
  });
}

// ---- the step ----

// Once per database and condition in a run, to the event log (which does not
// depend on the data folder).
void LogWaitOnce(TDatabase& database, const char* condition) {
  static std::mutex lock;
  static std::set<std::pair<std::int32_t, std::string>> logged;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (!logged.insert({database.GetId(), condition}).second) return;
  }
  platform::LogEvent(platform::EventType::Warning, "Index " + database.GetName() + " " + condition +
                                                       "; indexing waits until it can go on (NON CRASH)");
}

bool IsResourceFailure(const std::exception& error, int lastSystemError) {
  int code = lastSystemError;
  if (dynamic_cast<const EWriteError*>(&error)) return true;
  if (dynamic_cast<const std::bad_alloc*>(&error)) return true;
  if (const auto* file = dynamic_cast<const EBufferedFileError*>(&error)) code = file->ErrorCode();
  if (const auto* stream = dynamic_cast<const TFileStreamError*>(&error)) code = stream->ErrorCode();
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    const std::error_category& category = system->code().category();
    if (category == std::generic_category() || category == std::system_category()) {
      code = SystemErrorCode(system->code().value());
    }
  }
  if (code == kErrorNotEnoughMemory || code == kErrorDiskFull || code == 1450 || code == 1816) return true;
  return IsLowResourceError(StoreDataFolder());
}

void TScannerBase::StepGuarded(TDatabase* database, bool& idle) {
  if (building_) {
    bool sliceIdle = true;
    if (database->BuildStep(sliceIdle)) {
      SetBuilding(false);
      SetMerging(database->StartMerge());
    } else {
      UpdateBuildMergeProgress();
    }
  } else if (merging_) {
    bool sliceIdle = true;
    if (database->MergeStep(sliceIdle)) {
      SetMerging(false);
    } else {
      UpdateBuildMergeProgress();
    }
  } else if (database->Load() && database->GetWriter()) {
    OnScanIdle(idle);
    firstIdleStep_ = false;
    idle = idle || ScannerHooks().textClientBusy();
  } else if (database->NeedsBuild()) {
    SetBuilding(true);
  } else {
    // Nothing could be done (no writer: read-only index files, say): the
    // pass waits like an idle one instead of trying again at once.
    idle = true;
    LogWaitOnce(*database, "cannot be written");
  }
}

void TScannerBase::Step(TDatabase* database, bool& idle) {
  AssertScannerThread();
  idle = false;
  if (!database) return;
  if (!database->IsReady()) {
    // Loading goes on in the library's own slices; a database that cannot
    // be opened at all must not make every pass start again at once.
    idle = true;
    LogWaitOnce(*database, "is not ready");
    return;
  }
  if (applyRequests_) {
    if (buildRequested_) {
      if (database->StartBuild()) SetBuilding(true);
      buildRequested_ = false;
    } else if (mergeRequested_) {
      if (database->StartMerge()) SetMerging(true);
      mergeRequested_ = false;
    }
    applyRequests_ = false;
  }
  CheckLowDiskSpace();
  try {
    StepGuarded(database, idle);
  } catch (const std::exception& error) {
    const int lastError = LastSystemError();
    const bool resource = IsResourceFailure(error, lastError);
    if (!resource) ReportNonCrashException("Error during incremental scan (NON CRASH)", error);
    MarkScannersError(database, resource);
    idle = false;
  }
}

bool TScannerBase::IsPostponed() {
  bool postponed = false;
  if (databaseId_ == kAllDatabaseIdValue && !state_.GetInitiatedByUser() && state_.IsFullScanComplete()) {
    TCurScanState shared(databaseId_, clientId_);
    {
      IScannerVarConduit conduit = GetScannerVarConduit(true);
      if (conduit->ScanOrderIndexOf(databaseId_, clientId_) < conduit->ScanOrderCount()) {
        shared = conduit->GetCurScanState(databaseId_, clientId_);
      }
    }
    const TDateTime now = ScanNow();
    bool decided = false;
    if (state_.GetNotBefore() > now) {
      postponed = true;
      decided = true;
    } else if (shared.PostponeEnabled == 0) {
      decided = true;
    } else if (shared.PostponeEnabled == 1 && state_.GetPostponedSince() > 0 &&
               now - state_.GetPostponedSince() > shared.PostponeValue / 1440.0) {
      decided = true;
    }
    if (!decided) {
      postponed = ScannerHooks().idleTime() < static_cast<std::uint32_t>(std::max(shared.PostponeWaitTime, 0));
      if (postponed && state_.GetPostponedSince() == 0) state_.SetPostponedSince(now);
    }
  }
  postponed_ = postponed;
  startingSoon_ = false;
  return postponed;
}

// ---- low disk space and errors ----

void CheckLowDiskSpace() {
  TLowDiskState& s = g_lowDisk;
  const std::uint32_t tick = ScanTickCount();
  if (s.warned) {
    if (tick - s.warningTick <= 86400000u) return;
  } else if (s.ran && tick - s.lastRun <= 10000u) {
    return;
  }
  s.ran = true;
  s.lastRun = tick;
  std::uint64_t available = 2048ull * 1048576, total = 2048ull * 1048576;
  int error = 0;
  char line[160];
  const std::string root = DriveRootOf(StoreDataFolder());
  if (!ScannerHooks().diskSpace(root, available, total, error)) {
    if (!s.failureLogged) {
      s.failureLogged = true;
      std::snprintf(line, sizeof line, "Low Disk Check Failure: (%u) avail=%4.0fM total=%4.0fM",
                    static_cast<unsigned>(error), 2048.0, 2048.0);
      LogUsageQuietly(line);
    }
    return;
  }
  s.warned = false;
  if (available >= 1073741824ull) return;
  s.warned = true;
  s.warningTick = tick;
  std::snprintf(line, sizeof line, "Low Disk Warning: avail=%4.0fM total=%4.0fM", available / 1048576.0,
                total / 1048576.0);
  LogUsageQuietly(line);
  PostQueuedEvent(kEventLowDiskSpace);
}

void ResetLowDiskCheck() { g_lowDisk = TLowDiskState(); }

void MarkScannersError(TDatabase* database, bool resourceError) {
  if (!database) return;
  database->ReportUpdateFailure(resourceError);
  if (TScannerManager* manager = TScannerManager::Instance()) {
    if (resourceError) {
      // The step that failed may have taken writes with it.
      for (TScannerBase* s : manager->ScannersOf(database->GetId())) s->NoteWritesLost();
      manager->PauseForExhaustedResource(database->GetId(), kErrorClickToTryAgain);
    } else {
      manager->SetStatusUnlessInStates(database->GetId(), kErrorClickToTryAgain, StateBit(kScanComplete));
    }
  }
}

}  // namespace ondo
