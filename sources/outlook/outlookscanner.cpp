#include "sources/outlook/outlookscanner.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <filesystem>
#include <fstream>

#include "core/settings/buildidentity.h"
#include "core/startupservices.h"
#include "platform/folders.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/varconduit.h"
#include "sources/outlook/mapiprofiles.h"
#include "sources/outlook/outlookprobes.h"
#include "sources/outlook/outlookstate.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/folderdatabase.h"

namespace ondo {

namespace {

std::function<void(std::function<void()>)>& LogonRunner() {
  static std::function<void(std::function<void()>)> runner;
  return runner;
}

void RunOnUserInterfaceThread(std::function<void()> work) {
  if (LogonRunner()) {
    LogonRunner()(std::move(work));
  } else if (QCoreApplication* app = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
  } else {
    work();
  }
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

void SetOutlookLogonRunner(std::function<void(std::function<void()>)> runner) { LogonRunner() = std::move(runner); }

// ---- the helper ----

TOutlookScanHelper::TOutlookScanHelper(TProgressScanner& scanner) : scanner_(scanner), life_(std::make_shared<Life>()) {
  life_->helper = this;
}

TOutlookScanHelper::~TOutlookScanHelper() {
  std::lock_guard<std::mutex> hold(life_->lock);  // a logon running on the other thread ends first
  life_->helper = nullptr;
}

void TOutlookScanHelper::Log(const std::string& text, int level) const {
  if (log_) {
    log_(text, level);
  } else {
    LogEmailScan(text, level);
  }
}

bool TOutlookScanHelper::EnsureLoggedOn() {
  int expected = 0;
  if (logonState_.compare_exchange_strong(expected, 1)) {
    std::weak_ptr<Life> life = life_;
    RunOnUserInterfaceThread([life] {
      std::shared_ptr<Life> alive = life.lock();
      if (!alive) return;
      std::lock_guard<std::mutex> hold(alive->lock);
      if (alive->helper) alive->helper->Logon();
    });
    return false;
  }
  return expected == 2;
}

bool TOutlookScanHelper::StopLogon(bool releasedAtStart) const {
  return (OutlookReleased() && !releasedAtStart) || ProgramClosing();
}

void TOutlookScanHelper::Logon() {
  const bool releasedAtStart = OutlookReleased();
  bool stopped = false;
  bool failed = false;
  try {
    Log(std::string(50, '*'));
    Log("Starting Incremental Outlook Scan");
    Log("Ondo Version: " + VersionText());
    Log("Outlook Version: " + GetOutlookExeVersion());
    Log("MAPI DLL: " + GetOutlookMailClientDll() + "; Version: " + GetMapiDllVersion());
    ResetEmailStoreList();
    walkers_.clear();
    walkers_.push_back(CreateIncrementalScanner(""));
    stopped = StopLogon(releasedAtStart);
    std::vector<std::string> excluded;
    std::optional<std::vector<std::string>> others;
    if (!stopped) {
      try {
        excluded = GetScannerVarConduit(false)->GetFolderList(false, scanner_.GetDatabaseId(), scanner_.GetClientId(),
                                                              false);
      } catch (const std::exception&) {
      }
      std::sort(excluded.begin(), excluded.end());
      others = GetNonDefaultProfileNames();
    }
    if (!stopped && pstSupported_) {
      std::optional<PstList> pst = GetPstFilesToScan(others.value_or(std::vector<std::string>{}));
      // A vanished file's temporary profile went with it.
      if (others) others = GetNonDefaultProfileNames();
      if (pst) {
        for (const std::string& path : *pst) {
          if (std::binary_search(excluded.begin(), excluded.end(), path)) continue;
          if (!SetupPSTProfile(path)) continue;
          walkers_.push_back(CreateIncrementalScanner(GetPstProfileName(path)));
          if ((stopped = StopLogon(releasedAtStart))) break;
        }
      }
    }
    if (!stopped && others) {
      for (const std::string& profile : *others) {
        if (std::binary_search(excluded.begin(), excluded.end(), profile)) {
          const std::string pst = FindPstFileOfProfile(profile);
          RemoveAllOldProfileFolders(profile, pst.empty() ? profile : pst);
          continue;
        }
        walkers_.push_back(CreateIncrementalScanner(profile));
        if ((stopped = StopLogon(releasedAtStart))) break;
      }
    }
  } catch (const std::exception& error) {
    Log(std::string("Logon exception: ") + error.what());
    failed = true;
  }
  ClearEmailStoreList();
  if (stopped || (OutlookReleased() && !releasedAtStart)) {
    // An abandoned logon leaves no walker half made: the next idle step
    // logs on again.
    walkers_.clear();
    Log("Successfully logged on");
    logonState_.store(0);
  } else if (failed) {
    TProgressScanner* scanner = &scanner_;
    GetScannerVarConduit(true)->QueueScannerThreadEvent(
        TScannerThreadEvent([scanner] { scanner->PauseWithStatus("Error logging on"); }));
  } else {
    progressKnown_ = false;
    scanner_.GetProgress().SetOpenEnded(true);
    Log("Successfully logged on");
    logonState_.store(2);
  }
  if (OutlookReleased() && !releasedAtStart) SetOutlookReleased(false);
}

std::optional<PstList> TOutlookScanHelper::GetPstFilesToScan(const std::vector<std::string>& profiles) {
  std::optional<PstList> list = LoadPstFileList();
  if (!list) return list;
  bool removed = false;
  for (const std::string& path : *list) {
    if (FileExists(path)) continue;
    if (!FileExists(FolderOf(path))) {
      Log("PST file's folder is not there (unmounted?), keeping it: " + path);
      continue;
    }
    Log("Removing missing PST file: " + path);
    RemovePSTFile(path);
    RemoveAllOldProfileFolders(GetPstProfileName(path), path);
    DeletePstProfile(path);
    removed = true;
  }
  if (removed) list = LoadPstFileList();
  if (!list) return list;
  PstList kept;
  for (const std::string& path : *list) {
    const std::string profile = GetPstProfileName(path);
    if (std::find(profiles.begin(), profiles.end(), profile) == profiles.end()) kept.push_back(path);
  }
  return kept;
}

void TOutlookScanHelper::DoScanIdle(bool& nothingToDo) {
  nothingToDo = false;
  if (!EnsureLoggedOn()) {
    nothingToDo = true;
    return;
  }
  TScanProgress& shown = scanner_.GetProgress();
  if (!progressKnown_) {
    int found = 0;
    for (const auto& walker : walkers_) found += walker->FoldersFound();
    stepping_ = true;
    for (std::size_t i = 0; i < walkers_.size(); ++i) {
      if (walkers_[i]->EnumerateStep()) {
        stepping_ = false;
        retired_.clear();
        shown.SetPosition(static_cast<std::uint64_t>(100) * static_cast<std::uint64_t>(found));
        return;
      }
    }
    stepping_ = false;
    std::int64_t expected = 0;
    for (const auto& walker : walkers_) expected += walker->progress;
    shown.SetOpenEnded(false);
    shown.SetTotal(static_cast<std::uint64_t>(std::max<std::int64_t>(expected, 0)));
    for (const auto& walker : walkers_) walker->progress = 0;
    progressKnown_ = true;
  } else {
    std::int64_t done = 0;
    for (const auto& walker : walkers_) done += walker->progress;
    shown.SetPosition(static_cast<std::uint64_t>(std::max<std::int64_t>(done, 0)));
  }
  bool skipped = false;
  stepping_ = true;
  // By index: a release during a step ends the scan and retires the list.
  for (std::size_t i = 0; i < walkers_.size(); ++i) {
    TIncrementalOutlook& walker = *walkers_[i];
    skipped = skipped || walker.ItemsSkipped();
    if (!walker.IsConnected()) continue;
    if (!walker.Step()) {
      stepping_ = false;
      retired_.clear();
      return;
    }
  }
  stepping_ = false;
  if (!retired_.empty()) {
    retired_.clear();  // a release ended the scan during the step
    return;
  }
  if (skipped) {
    Log("TOutlookScanHelper.DoScanIdle: Items skipped");
    ReportSkippedItems();
    return;
  }
  scanner_.EndFullScan();
}

void TOutlookScanHelper::FreeWalkers() {
  if (stepping_) {
    for (auto& walker : walkers_) retired_.push_back(std::move(walker));
    walkers_.clear();
  } else {
    walkers_.clear();
  }
}

void TOutlookScanHelper::EndScan() {
  FreeWalkers();
  Log("Done Incrementally Scanning Outlook");
}

void TOutlookScanHelper::RemoveAllOldProfileFolders(const std::string& profile, const std::string& owner) {
  Log("RemoveAllOldProfileFolders - " + profile + ", " + owner);
  auto* database = dynamic_cast<TFolderDatabase*>(FindDatabase(scanner_.GetDatabaseId()));
  if (!database) return;
  if (!database->FolderPropsLoaded()) database->LoadFolderProps();
  const std::string source = scanner_.GetSourceName();
  for (const std::string& stored : database->ListSubFolders(source, profile)) {
    std::string key, path, storeId;
    if (!SplitFolderKey(stored, key, path, storeId)) continue;
    scanner_.RemoveFolderItems(path, owner, storeId);
    database->RemoveFolderProps(source, profile + "|" + stored);
  }
  database->SaveFolderProps();
}

// ---- the scanner ----

TOutlookScanner::TOutlookScanner(std::int32_t databaseId, std::string keyName, std::string clientName,
                                 std::string sourceName, std::int32_t sourceField, std::int32_t clientId,
                                 std::string markerSource)
    : TProgressScanner(databaseId, std::move(keyName), std::move(clientName), std::move(sourceName), sourceField,
                       clientId),
      markerSource_(std::move(markerSource)) {
  RegisterOutlookScanner(this);
}

TOutlookScanner::~TOutlookScanner() { UnregisterOutlookScanner(this); }

std::string TOutlookScanner::FullScanMarkerPath() const {
  TDatabase* database = FindDatabase(GetDatabaseId());
  const std::string prefix = database ? database->GetName() : std::string("all");
  return platform::JoinPath(StoreDataFolder(), prefix + "fullscan-" + markerSource_ + ".dat");
}

void TOutlookScanner::OnScanStart() {
  ResetScanProgress();
  if (helper_) helper_->ResetLogon();
}

void TOutlookScanner::OnScanIdle(bool& idle) {
  if (FirstIdleStepPending()) {
    BeginFullScan(true);
    return;
  }
  if (helper_) helper_->DoScanIdle(idle);
}

void TOutlookScanner::OnScanStop() {
  if (helper_) helper_->EndScan();
}

void TOutlookScanner::ResetScanProgress() {
  TProgressScanner::ResetScanProgress();
  const bool requested = GetFullScanRequested();
  if (!requested && ScanNow() - GetState().GetLastFullTime() <= 1.0) return;
  const std::string reason = requested ? "Forcing full scan at user request" : "Forcing full scan after at least 24 hours";
  if (helper_) {
    helper_->Log(reason);
  } else {
    LogEmailScan(reason);
  }
  std::ofstream marker(FullScanMarkerPath(), std::ios::binary | std::ios::trunc);
  SetFullScanRequested(0);
}

void TOutlookScanner::BeginFullScan(bool full) {
  if (!full) CompleteScan();
}

void TOutlookScanner::EndFullScan() {
  std::error_code ec;
  std::filesystem::remove(FullScanMarkerPath(), ec);
  FinishScan();
  if (helper_) {
    helper_->Log("Scan finished");
  } else {
    LogEmailScan("Scan finished");
  }
}

// The scan ends without counting as a full scan: a forced full scan keeps
// its marker and runs again after the restart.
void TOutlookScanner::ReleaseScan() {
  scanningAtRelease_ = GetState().GetState() == kScanScanning;
  if (scanningAtRelease_) CompleteScan();
}

void TOutlookScanner::RestartScan() {
  if (scanningAtRelease_) Rescan(false);
  scanningAtRelease_ = false;
}

}  // namespace ondo
