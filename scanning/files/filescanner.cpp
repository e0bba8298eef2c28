#include "scanning/files/filescanner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/settings/buildidentity.h"
#include "core/filehelpers.h"
#include "core/shellpaths.h"
#include "scanning/files/filechecks.h"
#include "scanning/files/fileentry.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/files/indexedfolders.h"
#include "scanning/files/mounts.h"
#include "scanning/files/networkroots.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/scannermanager.h"
#include "scanning/scannerthread.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"
#include "store/database.h"

namespace ondo {
namespace {

// A handed-back path that the index keeps refusing is given up after this
// many tries (the next walk finds it again).
constexpr int kHandedBackTries = 3;
// How long the start of a scan waits for a monitor to read what is queued.
constexpr int kMonitorSyncMs = 1000;

TFileScanner* g_fileScanner = nullptr;

std::function<std::string()>& ViewerWaitText() {
  static std::function<std::string()> text;
  return text;
}

bool IsFolderPath(const std::string& path) { return !path.empty() && path.back() == '/'; }

bool StrictMode() { return AdminOptionBool("Options", "StrictMode", false); }

// The setting that switches directory monitoring.
bool RealTimeFileScan() { return GetScannerVarConduit(false)->GetRealTimeFileScan(); }

// A copy of the scope facts for the monitors' threads (with StrictMode the
// walk expands no folder).
std::shared_ptr<const TScopeSnapshot> MakeWatchScope() {
  return std::make_shared<const TScopeSnapshot>(CurrentScopeFacts(), StrictMode());
}

// The link of the scanner thread, forwarding to the scanner while it exists.
class TFileScannerForwarder : public TFileScannerLink {
 public:
  void PollDirectoryMonitors() override {
    if (g_fileScanner) g_fileScanner->PollDirectoryMonitors();
  }
  void FinishPendingFileText() override {
    if (g_fileScanner) g_fileScanner->FinishPendingFileText();
  }
  void InvalidateFolderScope() override { ondo::InvalidateFolderScope(); }
  std::uint32_t MsUntilChangeWalk() override {
    return g_fileScanner ? g_fileScanner->MsUntilChangeWalk() : kNoChangeWalkDue;
  }
};

}  // namespace

TFileScanner::TFileScanner()
    : TScannerBase(kAllDatabaseIdValue, kFileSourceName, kFileSourceName, kFileSourceName, 0, kFileScannerClientId) {
  FileSourceState().scanner = this;
  // The main window's progress bar shows the walk.
  GetProgress().SetShown(true);
  TChangeQueueHooks hooks;
  hooks.gathering = [this] { return gathering_; };
  hooks.isPrivatePath = IsPrivatePath;
  hooks.isScanned = [](const std::string& path) { return GetFolderScope(path, true).scanned; };
  hooks.stopMonitoring = [this] { StopMonitoring(); };
  changeQueue_.SetHooks(std::move(hooks));
  recentChangesTimer_ = STimerManager().AddTimer(true, kRecentChangesIntervalMs);
  recentChangesTimer_->SetCallback([this](TSTimer&) { changeQueue_.ClearRecentChanges(); });
}

TFileScanner::~TFileScanner() {
  STimerManager().RemoveTimer(recentChangesTimer_);
  FreeDirectoryMonitors();
  TFileSourceState& s = FileSourceState();
  if (s.scanner == this) s.scanner = nullptr;
  s.walker.reset();
  s.stack.Reset();
}

// ---- monitoring ----

TDateTime TFileScanner::StartMonitoring() {
  if (!RealTimeFileScan()) {
    // No monitors: every scan walks everything.
    FreeDirectoryMonitors();
    StopMonitoring();
    return ScanNow();
  }
  // The scope as the coming walk will decide it.
  ondo::InvalidateFolderScope();
  auto scope = MakeWatchScope();
  const bool scopeChanged = watchScope_ && !watchScope_->SameAs(*scope);
  if (!watchScope_ || scopeChanged) watchScope_ = std::move(scope);
  const bool created = !monitorsCreated_;
  if (created) CreateDirectoryMonitors();
  // A monitor that ran out of watches, or whose folders in scope changed,
  // watches its tree anew; a disk whose monitor did not start is tried again.
  for (const auto& monitor : monitors_) {
    if (!monitor->Active() || monitor->WatchesMissing() || (scopeChanged && !created)) RewatchMonitor(*monitor);
  }
  if (!created) {
    for (const std::string& root : std::exchange(unwatchedRoots_, {})) AddDirectoryMonitor(root);
  }
  gathering_ = true;
  monitoringStart_ = ScanNow();
  changesComplete_ = false;
  return monitoringStart_;
}

void TFileScanner::StopMonitoring() {
  gathering_ = false;
  monitoringStart_ = 0;
  changesComplete_ = false;
}

void TFileScanner::RestartMonitoring() {
  if (gathering_) StartMonitoring();
}

void TFileScanner::RestartMonitoringAndNotify() {
  RestartMonitoring();
  if (TScannerManager* manager = TScannerManager::Instance()) manager->NotifyViewerAvailable();
}

void TFileScanner::RescanForNewScope() {
  RestartMonitoring();
  Rescan(GetState().GetState() != kScanComplete);
}

void TFileScanner::NoteFullScanCovered(TDateTime time) {
  if (gathering_ && monitoringStart_ <= time && MonitorsComplete()) changesComplete_ = true;
}

bool TFileScanner::CanScanIncrementally() const { return changesComplete_ && monitorsCreated_ && MonitorsComplete(); }

bool TFileScanner::MonitorsReady() const {
  return std::all_of(monitors_.begin(), monitors_.end(), [](const auto& monitor) { return monitor->Ready(); });
}

bool TFileScanner::MonitorsComplete() const {
  return unwatchedRoots_.empty() && MonitorsReady() &&
         std::all_of(monitors_.begin(), monitors_.end(),
                     [](const auto& monitor) { return monitor->Active() && !monitor->WatchesMissing(); });
}

// One monitor per local disk; a disk mounted inside another has its own,
// as the walk does not enter it from the outer one. They share what the
// user's watches leave after the reserve for other programs.
void TFileScanner::CreateDirectoryMonitors() {
  watchBudget_ = std::make_shared<TWatchBudget>(MonitorWatchAllowance(UserWatchLimit()));
  for (const std::string& root : LocalDiskRoots()) AddDirectoryMonitor(root);
  monitorsCreated_ = true;
}

TFolderFilter TFileScanner::WatchFilter() {
  if (!watchScope_) watchScope_ = MakeWatchScope();
  return [scope = watchScope_](const std::string& folder) { return scope->Descends(folder); };
}

void TFileScanner::RewatchMonitor(TDSDirMon& monitor) {
  monitor.SetActive(false);
  monitor.SetFolderFilter(WatchFilter());
  try {
    monitor.SetActive(true);
  } catch (const EDirMonError& error) {
    LogFileScan(std::string("Filescan: Cannot watch ") + monitor.Folder() + ": " + error.what());
  }
}

void TFileScanner::AddDirectoryMonitor(const std::string& root) {
  auto monitor = std::make_unique<TDSDirMon>();
  try {
    monitor->SetSubtree(true);
    monitor->SetFolder(root);
    monitor->SetKinds(kFileMonitorKinds);
    monitor->SetFolderFilter(WatchFilter());
    monitor->SetWatchBudget(watchBudget_);
    // A change seen while the scanner thread waits is drained at once, so
    // its quiet time counts from when it happened.
    monitor->SetOnChange(ScannerThreadWaker());
    monitor->SetActive(true);
  } catch (const EDirMonError& error) {
    LogFileScan("Filescan: Cannot watch " + root + ": " + error.what());
    unwatchedRoots_.push_back(root);
    return;
  }
  monitors_.push_back(std::move(monitor));
}

void TFileScanner::FreeDirectoryMonitors() {
  if (!monitorsCreated_) return;
  for (const auto& monitor : monitors_) monitor->SetActive(false);
  monitors_.clear();
  unwatchedRoots_.clear();
  watchBudget_.reset();
  monitorsCreated_ = false;
}

void TFileScanner::QueueDeniedFolders() {
  for (const auto& monitor : monitors_) {
    for (const std::string& folder : monitor->DeniedFolders()) {
      // One that still cannot be read would only fail its walk again.
      if (faccessat(AT_FDCWD, folder.c_str(), R_OK | X_OK, AT_EACCESS) == 0) {
        changeQueue_.QueueDirectoryChange(folder, kChangeAdd);
      }
    }
  }
}

// The changes are drained whether or not they are gathered; the queue drops
// them while gathering is off. Lost changes stop gathering (one log line).
// Once a pass, this also starts the scan again after an erased index, and
// ends monitoring when the setting has switched it off.
void TFileScanner::PollDirectoryMonitors() {
  if (std::exchange(rescanPending_, false)) StartScan();
  if (monitorsCreated_ && !RealTimeFileScan()) {
    FreeDirectoryMonitors();
    StopMonitoring();
  }
  bool changed = false;
  for (const auto& monitor : monitors_) {
    // Only what the queue takes counts as a change: changes of paths the
    // index leaves out (beside an indexed folder, say) do not hold back the
    // walk of those it keeps.
    const std::string loss = DrainDirMonChanges(*monitor, [this, &changed](const std::string& path, int action) {
      if (changeQueue_.QueueDirectoryChange(path, action)) changed = true;
    });
    if (loss.empty() || !gathering_) continue;
    changeQueue_.Clear();
    StopMonitoring();
    LogFileScan("Filescan: Dirmon stopped gathering at " + monitor->Folder() + ": " + loss);
  }
  const std::uint32_t now = ScanTickCount();
  if (changeQueue_.Empty()) {
    changesWaiting_ = false;
  } else if (changed || !changesWaiting_) {
    lastChangeTick_ = now;
    if (!std::exchange(changesWaiting_, true)) firstWaitingTick_ = now;
  }
  StartChangeWalkWhenDue();
}

bool TFileScanner::ChangeWalkMayStart() {
  return changesWaiting_ && gathering_ && CanScanIncrementally() && GetState().GetState() == kScanComplete;
}

std::uint32_t TFileScanner::MsUntilChangeWalk() {
  if (!ChangeWalkMayStart()) return kNoChangeWalkDue;
  const std::uint32_t quietFor = ScanTickCount() - lastChangeTick_;
  return quietFor >= kChangeQuietMs ? 0 : kChangeQuietMs - quietFor;
}

void TFileScanner::StartChangeWalkWhenDue() {
  if (!ChangeWalkMayStart()) return;
  const std::uint32_t now = ScanTickCount();
  // A quiet queue is walked at once; changes that keep coming are walked
  // once they have waited, no sooner than the gap after the last walk.
  const bool quiet = now - lastChangeTick_ >= kChangeQuietMs;
  const bool waitedLong = now - firstWaitingTick_ >= kChangeWalkGapMs &&
                          (!changeWalkStarted_ || now - lastChangeWalkTick_ >= kChangeWalkGapMs);
  if (!quiet && !waitedLong) return;
  changeWalkStarted_ = true;
  lastChangeWalkTick_ = now;
  // What comes in from now on waits for the next walk.
  changesWaiting_ = false;
  StartScan();
}

void TFileScanner::MarkChangedItemsUnseen() {
  TDatabase* database = FileDatabase();
  if (!database) return;
  database->MarkAllSeen();
  std::set<std::int32_t> below;
  std::set<std::int32_t> own;
  for (const TChangeEntry& entry : changeQueue_.Entries()) {
    if (entry.action == kChangeModify) continue;
    const std::string folder = entry.action == kChangeDelete ? WithTrailingSlash(entry.path) : entry.path;
    if (IsFolderPath(folder)) {
      for (const std::int32_t item : ItemsUnderFolder(*database, folder)) below.insert(item);
    }
    const std::int32_t item = FindItemForPath(entry.path);
    if (item >= 0) own.insert(item);
  }
  for (const std::set<std::int32_t>* items : {&below, &own}) {
    if (items->empty()) continue;
    const std::vector<std::int32_t> list(items->begin(), items->end());
    database->MarkUnseen(this, &list);
  }
}

// The queue is sorted so that a folder comes before what lies in it; the
// entries are pushed from the last to the first, so they are walked in queue
// order, each folder added as its item and then its contents.
void TFileScanner::PushChangedRoots(bool counting) {
  TWalkStack& stack = FileSourceState().stack;
  const std::vector<TChangeEntry> roots = changeQueue_.TakeChangedRoots(counting);
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    if (IsFolderPath(it->path) && it->action != kChangeModify) stack.Push(it->path, kExpandEntry);
    stack.Push(it->path, kItemEntry, true);
  }
}

// ---- the scanner's hooks ----

void TFileScanner::OnScanPause() {
  // A paused scan leaves no document's text waiting for the next request.
  if (TTextAccess* client = TextAccess()) client->HandInHeldText();
}

void TFileScanner::OnScanStop() {
  TFileSourceState& s = FileSourceState();
  s.walker.reset();
  s.stack.Reset();
  incrementalWalk_ = false;
  TFileTextClient& client = s.TextClient();
  if (client.FilesCompleted() > 0 || client.Failures() > 0) {
    LogUsage("FileScan: Content indexing success = " + std::to_string(client.FilesCompleted()) +
             ", fail = " + std::to_string(client.Failures()));
    client.ResetCounters();
  }
  client.CancelOwnRequest();
  s.archiveMembersAccepted = false;
}

// The scan starts on the next pass, outside the index's lock that the erase
// may run under.
void TFileScanner::OnIndexErased() {
  StopMonitoring();
  rescanPending_ = true;
}

void TFileScanner::StartWithProgram() {
  TDatabase* database = FileDatabase();
  const bool loaded = database && database->Load() && database->IsLoadState(2);
  const std::uint8_t state = GetState().GetState();
  if (state == kScanScanning || state == kScanPaused) return;
  // An index emptied or removed while the marker stayed is built again.
  if (loaded && !HasFileItems(*database)) GetState().SetFullScanComplete(false);
  StartMonitoring();
  // What changed while the program was not running is not queued: with
  // monitoring, the full walk that makes the changes complete starts now.
  if (gathering_ || !GetState().IsFullScanComplete()) StartScan();
}

bool TFileScanner::HasFileItems(TDatabase& database) {
  const auto found = database.FindByField(1, kFileSourceName, 0);
  return found && found->Count() > 0;
}

void TFileScanner::OnViewerAvailable() {
  TFileSourceState& s = FileSourceState();
  s.viewerNeeded = false;
  GetState().SetStatusText("");
  const std::uint8_t state = GetState().GetState();
  if (state == kScanScanning) {
    if (!s.counting) {
      s.workDone = static_cast<std::int64_t>(GetProgress().LastPosition());
      restartPending_ = true;
    }
  } else if (state == kScanPaused) {
    Rescan(true);
  }
}

void TFileScanner::FinishPendingFileText() { ondo::FinishPendingFileText(); }
void TFileScanner::InvalidateFolderScope() { ondo::InvalidateFolderScope(); }

void TFileScanner::OnRequestAbandoned(std::int32_t, const std::string& path) {
  handedBackPath_ = path;
  handedBackTries_ = 0;
}

// ---- scan and pass ----

void TFileScanner::BeginScan() {
  TFileSourceState& s = FileSourceState();
  // Every change made before the scan started is queued before the kind of
  // walk is chosen.
  if (monitorsCreated_) {
    for (const auto& monitor : monitors_) monitor->Sync(kMonitorSyncMs);
    PollDirectoryMonitors();
  }
  s.TextClient().SetAbandonCallback(
      [this](std::int32_t item, const std::string& path) { OnRequestAbandoned(item, path); });
  bool anyNetwork = false;
  {
    IScannerVarConduit conduit = GetScannerVarConduit(false);
    anyNetwork = AnyNetworkFolder(*conduit);
  }
  if (!CanScanIncrementally() || anyNetwork) {
    s.fullScanStart = StartMonitoring();
  } else {
    incrementalWalk_ = true;
    QueueDeniedFolders();
    GetProgress().Reset();
  }
  StartPass(true);
  s.archiveMembersAccepted = true;
}

void TFileScanner::StartPass(bool counting) {
  TFileSourceState& s = FileSourceState();
  s.walker.reset();
  s.stack.Reset();
  ondo::InvalidateFolderScope();
  RefreshMountRoots();
  // The administrator's option is read once a pass, not at every folder.
  strictMode_ = StrictMode();
  TScanProgress& progress = GetProgress();
  s.counting = counting;
  if (counting) {
    s.entriesSeen = 0;
    s.plainCounted = 0;
    progress.Reset();
    progress.SetOpenEnded(true);
  } else {
    progress.SetOpenEnded(false);
    progress.SetTotal(static_cast<std::uint64_t>(std::max<std::int64_t>(s.workDone, 0)));
  }
  s.workDone = 0;
  restartPending_ = false;
  awaitMonitors_ = !counting && !incrementalWalk_;
  if (incrementalWalk_) {
    if (!counting) MarkChangedItemsUnseen();
    PushChangedRoots(counting);
  } else {
    if (!counting) MarkAllFileItemsUnseen();
    PushAllRoots(counting);
  }
}

void TFileScanner::PushAllRoots(bool counting) {
  TWalkStack& stack = FileSourceState().stack;
  std::vector<std::string> disks;
  for (const std::string& root : LocalDiskRoots()) disks.push_back(WithTrailingSlash(root));
  for (const std::string& root : disks) stack.Push(root, kExpandEntry);
  const bool networkRoots = Edition() != kEditionPortal;
  std::vector<std::string> networkTops;
  std::set<std::string> excluded;
  if (networkRoots) {
    IScannerVarConduit conduit = GetScannerVarConduit(false);
    TScannerVarConduitWrapper& view = *conduit;
    const int count = view.IndexedFoldersMissing() ? 0 : view.IndexedFolderCount();
    for (int i = 0; i < count; ++i) {
      const std::string path = view.GetIndexedFolder(i);
      if (!IsNetworkPath(path)) continue;
      const int root = FolderRootIndex(view, i);
      const std::uint32_t state = FolderState(view, i);
      if (root >= 0 && state != kFolderNothing) excluded.erase(view.GetIndexedFolder(root));
      if (root < 0 && state == kFolderNothing) excluded.insert(path);
    }
    for (int i = 0; i < count; ++i) {
      const std::string path = view.GetIndexedFolder(i);
      if (IsNetworkPath(path) && FolderParentIndex(view, i) < 0 && !excluded.count(path)) {
        networkTops.push_back(path);
      }
    }
  }
  for (const std::string& top : networkTops) {
    ResetNetworkRoot(top);
    stack.Push(top, kExpandEntry);
  }
  for (const std::string& root : disks) stack.Push(root, kItemEntry, true);
  if (networkRoots) {
    std::set<std::string> mounts;
    for (const std::string& top : networkTops) {
      const std::string point = NetworkMountPointOf(top);
      const std::string mount = WithTrailingSlash(point);
      if (!point.empty() && mount != WithTrailingSlash(top) && !excluded.count(mount)) mounts.insert(mount);
    }
    for (const std::string& mount : mounts) stack.Push(mount, kItemEntry, true);
    for (const std::string& top : networkTops) stack.Push(top, kItemEntry, true);
  }
  if (counting) return;
  for (const int shellFolder : {kShellDesktopDirectory, kShellPersonal}) {
    const std::string folder = SpecialFolderPath(shellFolder);
    if (!FolderExists(folder)) continue;
    stack.Push(WithTrailingSlash(folder), kExpandEntry);
    stack.Push(WithTrailingSlash(folder), kItemEntry, true);
  }
}

void TFileScanner::MarkAllFileItemsUnseen() {
  if (TDatabase* database = FileDatabase()) database->MarkUnseenByField(this, kFileSourceName, 0);
}

void TFileScanner::EndPass() {
  TFileSourceState& s = FileSourceState();
  if (TDatabase* database = FileDatabase()) database->DeleteUnseenByField(this, kFileSourceName, 0);
  s.stack.Reset();
  if (!CanScanIncrementally()) NoteFullScanCovered(s.fullScanStart);
  ClearFileTypeNames();
  FinishScan();
  if (GetState().GetState() == kScanComplete) {
    LogFileScan("Filescan: Scan finished");
  } else {
    LogFileScan("Filescan: Scan paused: index writes failed; the walk starts again");
  }
}

void TFileScanner::OnWritesLost() {
  changesComplete_ = false;
  // Once a pass, whether the pass goes on to its end or a failed step
  // pauses it at once: the scan log says why it does not count as done.
  if (!std::exchange(writesLostLogged_, true)) {
    LogFileScan("Filescan: index writes failed; this pass does not count as done");
  }
}

void TFileScanner::OnScanStart() {
  writesLostLogged_ = false;
  LogFileScan("Filescan: Scan started");
}

void TFileScanner::ShowViewerWaitStatus() {
  TFileSourceState& s = FileSourceState();
  const TDateTime now = ScanNow();
  if (now < s.nextViewerRefresh) return;
  const auto& text = ViewerWaitText();
  GetState().SetStatusText(text ? text() : std::string());
  s.nextViewerRefresh = now + kViewerStatusRefreshDays;
}

// ---- one step ----

void TFileScanner::OnScanIdle(bool& idle) {
  TFileSourceState& s = FileSourceState();
  if (FirstIdleStepPending()) {
    BeginScan();
    return;
  }
  if (restartPending_) {
    StartPass(false);
    return;
  }
  if (s.pendingFailedItem >= 0) return;
  if (awaitMonitors_) {
    // A folder walked before its watch is set could change unseen.
    if (!MonitorsReady()) return;
    awaitMonitors_ = false;
  }
  TFileTextClient& client = s.TextClient();
  client.Claim();
  client.ProcessReply();
  if (s.viewerNeeded && s.stack.Empty() && !s.walker) {
    ShowViewerWaitStatus();
    return;
  }
  int result = RetryHandedBack();
  // A step works through walk entries for up to the walk budget, so that a
  // pass of the scanner thread, and the index commit after it, covers many
  // entries rather than one. It ends early when an entry waits for the text
  // extractor or the last entry is done.
  const std::uint32_t start = ScanTickCount();
  while (result == kStepGoOn) {
    result = s.walker ? WalkerSlice() : StackStep();
    if (result != kStepGoOn || ScanTickCount() - start > kWalkStepBudgetMs) break;
    if (client.IsBusy() || s.pendingFailedItem >= 0 || s.viewerNeeded) break;
    // The end of the walk is left to the next step.
    if (s.stack.Empty() && !s.walker) break;
  }
  lastResult_ = result;
  if (result == kStepNotTaken) {
    // The index refused the entry (files that cannot be written, say): the
    // pass waits like an idle one and the entry is tried again after it.
    idle = true;
    if (TDatabase* database = FileDatabase()) LogWaitOnce(*database, "refuses new items");
  }
  if (!s.counting) GetProgress().SetPosition(static_cast<std::uint64_t>(std::max<std::int64_t>(s.workDone, 0)));
  if (result != kStepWalkFinished) return;
  if (s.counting) {
    StartPass(false);
  } else {
    EndPass();
  }
}

int TFileScanner::RetryHandedBack() {
  TFileSourceState& s = FileSourceState();
  TFileTextClient& client = s.TextClient();
  if (!client.Enabled()) return kStepGoOn;
  if (client.IsBusy()) return kStepWaitExtractor;
  // Both paths are taken and cleared in one move, so a path that gives no
  // new request is not processed again at every step.
  std::string path = std::exchange(handedBackPath_, std::string());
  int tries = std::exchange(handedBackTries_, 0);
  if (path.empty()) path = client.TakeLastNotTaken();
  if (path.empty()) return kStepGoOn;
  if (ProcessWalkPath(path, -1) == kEntryNotTaken) {
    if (++tries < kHandedBackTries) {
      handedBackPath_ = path;
      handedBackTries_ = tries;
    }
    return kStepNotTaken;
  }
  return client.IsBusy() || s.pendingFailedItem >= 0 ? kStepWaitExtractor : kStepGoOn;
}

int TFileScanner::WalkerSlice() {
  TFileSourceState& s = FileSourceState();
  const std::uint32_t start = ScanTickCount();
  while (s.walker) {
    if (!s.walker->Step()) s.walker.reset();
    if (s.counting) GetProgress().SetPosition(static_cast<std::uint64_t>(s.entriesSeen));
    if (ScanTickCount() - start > kWalkStepBudgetMs) break;
  }
  return kStepGoOn;
}

int TFileScanner::StackStep() {
  TFileSourceState& s = FileSourceState();
  TWalkEntry entry;
  if (s.stack.Peek(entry) && IsNetworkPath(entry.path)) {
    const int state = QueryNetworkRoot(entry.path);
    if (state == kRootUnreachable || state == kRootConnectFailed) {
      s.stack.Pop(entry);
      if (!s.counting) MarkItemsUnderSeen(entry.path);
      return kStepGoOn;
    }
    if (state == kRootProbePending) return kStepWaitNetwork;
  }
  if (!s.stack.Pop(entry)) return kStepWalkFinished;
  if (!IsFolderPath(entry.path)) {
    if (ProcessWalkPath(entry.path, entry.item) != kEntryNotTaken) return kStepGoOn;
    s.stack.Push(entry.path, kExpandEntry);
    return kStepNotTaken;
  }
  if (!entry.itemEntry) {
    const TFolderScope scope = GetFolderScope(entry.path, false);
    if (scope.descend && !strictMode_) {
      // The walker of a folder that is not scanned pushes no items of its
      // subfolders: a scanned folder reached through one pushes its own.
      if (scope.scanned && !IsMountRoot(entry.path) && !GetFolderScope(ParentFolder(entry.path), false).scanned) {
        s.stack.Push(entry.path, kItemEntry, true);
      }
      s.walker = std::make_unique<TDirectoryPusher>(entry.path, scope.scanned, FileWalkContext());
    }
    return kStepGoOn;
  }
  if (!GetFolderScope(entry.path, false).scanned) return kStepGoOn;
  std::int32_t item = entry.item;
  if (NeedsIndexing(entry.path, "", true, nullptr, item)) {
    if (ProcessWalkPath(entry.path, item) == kEntryNotTaken) {
      s.stack.Push(entry.path, kItemEntry, true);
      return kStepNotTaken;
    }
  } else if (item >= 0) {
    if (TDatabase* database = FileDatabase()) database->MarkSeen(item);
  }
  return kStepGoOn;
}

// ---- the one scanner ----

TFileScanner& CreateFileScanner() {
  if (!g_fileScanner) g_fileScanner = new TFileScanner();
  return *g_fileScanner;
}

TFileScanner* FileScanner() { return g_fileScanner; }

void FreeFileScanner() { delete std::exchange(g_fileScanner, nullptr); }

TFileScannerLink& FileScannerLink() {
  static TFileScannerForwarder forwarder;
  return forwarder;
}

void InstallFileScanner() {
  PreloadIndexAsText();
  TScanningLinks links = ScanningLinks();
  links.fileScanner = &FileScannerLink();
  links.createScanners = [others = links.createScanners] {
    CreateFileScanner();
    if (others) others();
  };
  SetScanningLinks(links);
}

void SetViewerWaitText(std::function<std::string()> text) { ViewerWaitText() = std::move(text); }

}  // namespace ondo
