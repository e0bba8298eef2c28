#include "scanning/scannermanager.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "core/settings/adminini.h"
#include "core/logs/assertion.h"
#include "core/text/folding.h"
#include "core/queuedevents.h"
#include "core/retry.h"
#include "platform/eventlog.h"
#include "scanning/scanclock.h"
#include "scanning/scanner.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/dbaccesslock.h"
#include "store/indexbinding.h"
#include "store/tabs/tabfacts.h"

namespace ondo {

namespace {

using TKey = std::pair<std::int32_t, std::int32_t>;

constexpr const char* kSection = "General";
constexpr std::uint32_t kLongStepMs = 10000;
constexpr std::uint32_t kUserTabPassMs = 100;
constexpr std::int32_t kFirstUserTabId = 1000;

std::atomic<TScannerManager*> g_manager{nullptr};

bool ProgramClosing() {
  TWindowServices* window = WindowServices();
  return window && window->ProgramClosing();
}

// The copy of the shared state the caller's view works on.
TScannerVarConduit& CallersCopy() { return OnScannerThread() ? ScannerSideVarConduit() : UIVarConduit(); }

std::string Number(std::int32_t value) { return std::to_string(value); }
std::string ScanStateKey(const char* name, const TScannerBase& s) {
  return name + Number(s.GetDatabaseId()) + "_" + Number(s.GetClientId());
}

QDateTime ToQDateTime(TDateTime value) {
  DateTimeParts p;
  if (!(value > 0) || !DecodeDateTime(value, p)) return QDateTime();
  return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.millisecond));
}

TDateTime ReadTime(TAdminIni& ini, const std::string& key) {
  return ToDateTime(ini.AdminReadDateTime(kSection, key, QDateTime(), true));
}

void WriteTime(TAdminIni& ini, const std::string& key, TDateTime value) {
  const QDateTime time = ToQDateTime(value);
  if (time.isValid()) {
    ini.AdminWriteDateTime(kSection, key, time, true);
  } else {
    ini.AdminWriteString(kSection, key, "", true);
  }
}

// Upper case after the program's folding, for the whole-word match.
std::string FoldUpper(const std::string& text) {
  std::string folded = FoldText(text);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

bool IsWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool ContainsWord(const std::string& text, const std::string& word) {
  if (word.empty()) return false;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool before = at > 0 && IsWordChar(text[at - 1]);
    const std::size_t end = at + word.size();
    const bool after = end < text.size() && IsWordChar(text[end]);
    if (!before && !after) return true;
  }
  return false;
}

// Ends the suspension of the settings flush and flushes once, also when an
// exception leaves the save.
class TSuspendedFlush {
 public:
  explicit TSuspendedFlush(TAdminIni& ini) : ini_(ini) { ini_.UpdatesSuspended = true; }
  ~TSuspendedFlush() {
    ini_.UpdatesSuspended = false;
    ini_.UpdateFile();
  }
  TSuspendedFlush(const TSuspendedFlush&) = delete;
  TSuspendedFlush& operator=(const TSuspendedFlush&) = delete;

 private:
  TAdminIni& ini_;
};

}  // namespace

// ---- the instance and the list ----

TScannerManager* TScannerManager::Instance() { return g_manager.load(); }

TScannerManager& TScannerManager::Ensure() {
  if (!g_manager.load()) g_manager.store(new TScannerManager());
  return *g_manager.load();
}

void TScannerManager::Free() { delete g_manager.exchange(nullptr); }

void TScannerManager::Add(TScannerBase& scanner) {
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    scanners_.push_back(&scanner);
  }
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  conduit->AddCurScanState(scanner.GetDatabaseId(), scanner.GetClientId(), -1);
}

void TScannerManager::Remove(TScannerBase& scanner) {
  {
    IScannerVarConduit conduit = GetScannerVarConduit(true);
    conduit->RemoveCurScanState(scanner.GetDatabaseId(), scanner.GetClientId());
  }
  std::lock_guard<std::recursive_mutex> hold(lock_);
  scanners_.erase(std::remove(scanners_.begin(), scanners_.end(), &scanner), scanners_.end());
}

bool TScannerManager::Empty() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return scanners_.empty();
}

std::vector<TScannerBase*> TScannerManager::Snapshot() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return scanners_;
}

std::int32_t TScannerManager::ScannerCount(std::int32_t databaseId) {
  ONDO_ASSERT(databaseId != 0 && databaseId != 2 && databaseId != 3 && databaseId != 6 && databaseId != 11,
              "scanner");
  if (databaseId == kAllDatabaseIdValue) return 13;
  if (!IsPimTabEnabled(databaseId)) return 0;
  if (databaseId >= kFirstUserTabId) return 1;
  if (databaseId == 7) return 2;
  if (databaseId == 9) return 1;
  return 0;
}

TScannerBase* TScannerManager::FindScanner(std::int32_t databaseId, std::int32_t clientId) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  for (TScannerBase* s : scanners_) {
    if (s->GetDatabaseId() == databaseId && s->GetClientId() == clientId) return s;
  }
  return nullptr;
}

std::vector<TScannerBase*> TScannerManager::ScannersOf(std::int32_t databaseId) {
  std::vector<TScannerBase*> found = Snapshot();
  if (databaseId == -1) return found;
  std::erase_if(found, [databaseId](TScannerBase* s) { return s->GetDatabaseId() != databaseId; });
  return found;
}

// ---- scheduling ----

void TScannerManager::Step(bool& idle) {
  if (ProgramClosing() || saveWaiting_) return;
  stepEnded_.Reset();
  struct TStepEnd {
    platform::SyncEvent& event;
    ~TStepEnd() { event.Set(); }
  } ended{stepEnded_};  // outlives the lock below
  std::lock_guard<std::mutex> stepping(stepping_);
  RetryAfterExhaustedResource();
  const std::uint32_t start = ScanTickCount();
  for (const TKey& key : ScanOrder()) {
    TScannerBase* s = FindScanner(key.first, key.second);
    TDatabase* database = FindDatabase(key.first);
    if (!s || !database) continue;
    if (s->IsFlushing()) {
      if (database->FlushStep(idle)) s->SetFlushing(false);
      return;
    }
    if (s->GetState().GetState() == kScanScanning && !s->IsPostponed()) {
      bool stepIdle = false;
      const std::uint32_t t0 = ScanTickCount();
      s->Step(database, stepIdle);
      const std::uint32_t t1 = ScanTickCount();
      if (t1 - t0 > kLongStepMs) PollDatabases(database);
      if (!stepIdle) idle = false;
      if (stepIdle || key.first < kFirstUserTabId || t1 - start > kUserTabPassMs) return;
      continue;
    }
    // A postponed scanner is not working, so it does not hold the flush off:
    // otherwise two postponed scanners of one database would each keep the
    // other's flush from ever starting.
    const std::vector<TScannerBase*> others = ScannersOf(key.first);
    const bool otherWorking = std::any_of(others.begin(), others.end(), [s](TScannerBase* o) {
      return o != s && o->GetState().GetState() == kScanScanning && !o->IsPostponed();
    });
    if (!otherWorking && database->NeedsFlush()) {
      s->SetFlushing(true);
      idle = false;
      return;
    }
  }
}

void TScannerManager::ShutdownScanners(std::int32_t databaseId) {
  for (TScannerBase* s : ScannersOf(databaseId)) s->Shutdown();
}

void TScannerManager::NotifyViewerAvailable() {
  for (TScannerBase* s : Snapshot()) s->OnViewerAvailable();
}

// ---- the scan order ----

std::vector<TKey> TScannerManager::ScanOrder() {
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  std::vector<TKey> keys;
  for (const auto& state : CallersCopy().scanStates) keys.emplace_back(state->DatabaseId, state->ClientId);
  return keys;
}

void TScannerManager::ApplyOrder(const std::vector<TKey>& order) {
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  for (int to = 0; to < static_cast<int>(order.size()); ++to) {
    const int from = conduit->ScanOrderIndexOf(order[to].first, order[to].second);
    if (from < conduit->ScanOrderCount() && from != to) conduit->MoveCurScanState(from, to);
  }
}

void TScannerManager::MoveToFront(std::int32_t databaseId, const std::vector<std::int32_t>* clientIds) {
  ONDO_ASSERT(OnScannerThread(), "scanner");
  auto selected = [&](const TKey& key) {
    return key.first == databaseId && (!clientIds || clientIds->empty() ||
                                       std::find(clientIds->begin(), clientIds->end(), key.second) != clientIds->end());
  };
  std::vector<TKey> order = ScanOrder();
  std::stable_partition(order.begin(), order.end(), selected);
  ApplyOrder(order);
}

void TScannerManager::Reprioritize(TScannerBase* scanner) {
  ONDO_ASSERT(OnScannerThread(), "scanner");
  std::vector<TKey> order = ScanOrder();
  if (!scanner) {
    std::stable_partition(order.begin(), order.end(), [this](const TKey& key) {
      TScannerBase* s = FindScanner(key.first, key.second);
      return !s || s->GetState().GetState() != kScanComplete;
    });
    ApplyOrder(order);
    return;
  }
  const TKey self(scanner->GetDatabaseId(), scanner->GetClientId());
  const auto at = std::find(order.begin(), order.end(), self);
  if (at == order.end()) return;
  const auto last = std::find_if(order.rbegin(), order.rend(), [&](const TKey& k) { return k.first == self.first; });
  const auto lastAt = last.base() - 1;
  if (lastAt <= at) return;
  std::rotate(at, at + 1, lastAt + 1);
  ApplyOrder(order);
}

void TScannerManager::SetScanFocus(const std::string& group) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  scanFocus_ = group;
}

std::string TScannerManager::ScanFocus() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return scanFocus_;
}

void TScannerManager::PostponeAll() {
  ONDO_ASSERT(OnScannerThread(), "scanner");
  const TDateTime notBefore = ScanNow() + 1.0 / 1440;
  for (const TKey& key : ScanOrder()) {
    if (TScannerBase* s = FindScanner(key.first, key.second)) {
      s->GetState().SetPostponedSince(0);
      s->GetState().SetNotBefore(notBefore);
    }
  }
}

// ---- published states ----

bool TScannerManager::AnyOtherScannerInStates(std::int32_t databaseId, TScanStateSet states, TScannerBase* scanner) {
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  for (const auto& state : CallersCopy().scanStates) {
    if (state->DatabaseId != databaseId) continue;
    if (scanner && state->ClientId == scanner->GetClientId() && databaseId == scanner->GetDatabaseId()) continue;
    if (states & StateBit(state->ScannerState)) return true;
  }
  return false;
}

void TScannerManager::SetStatusUnlessInStates(std::int32_t databaseId, const std::string& text,
                                              TScanStateSet states) {
  ONDO_ASSERT(OnScannerThread(), "scanner");
  for (TScannerBase* s : ScannersOf(databaseId)) {
    if (states & StateBit(s->GetState().GetState())) continue;
    s->PauseScan();
    s->GetState().SetStatusText(text);
  }
}

void TScannerManager::PauseForExhaustedResource(std::int32_t databaseId, const std::string& text) {
  ONDO_ASSERT(OnScannerThread(), "scanner");
  for (TScannerBase* s : ScannersOf(databaseId)) {
    const int state = s->GetState().GetState();
    if (state == kScanComplete) continue;
    const std::pair<std::int32_t, std::int32_t> key{s->GetDatabaseId(), s->GetClientId()};
    const bool known = std::any_of(resourcePaused_.begin(), resourcePaused_.end(),
                                   [&](const auto& entry) { return entry.first == key; });
    if (state == kScanScanning && !known) resourcePaused_.push_back({key, text});
    s->PauseScan();
    s->GetState().SetStatusText(text);
  }
  resourcePausedTick_ = ScanTickCount();
}

void TScannerManager::RetryAfterExhaustedResource() {
  if (resourcePaused_.empty() || ScanTickCount() - resourcePausedTick_ < kResourceRetryMs) return;
  const auto paused = std::move(resourcePaused_);
  resourcePaused_.clear();
  for (const auto& [key, text] : paused) {
    TScannerBase* s = FindScanner(key.first, key.second);
    // Left alone when the user or another failure changed it meanwhile.
    if (!s || s->GetState().GetState() != kScanPaused || s->GetState().GetExplanation() != text) continue;
    s->StartScan();
  }
}

void TScannerManager::SetDisplayFilter(const std::string& text) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  displayFilter_ = text;
}

TScannerBase* TScannerManager::GetDisplayScanner(std::int32_t databaseId) {
  std::string filter;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    filter = displayFilter_;
  }
  struct TShown {
    TScannerBase* scanner;
    std::uint8_t state;
    bool statusText;
    TDateTime lastFull;
  };
  std::vector<TShown> shown;
  {
    IScannerVarConduit conduit = GetScannerVarConduit(true);
    for (const auto& state : CallersCopy().scanStates) {
      if (state->DatabaseId != databaseId) continue;
      if (TScannerBase* s = FindScanner(state->DatabaseId, state->ClientId)) {
        shown.push_back({s, state->ScannerState, !state->StatusText.empty(), state->LastFullScanTime});
      }
    }
  }
  auto matches = [&](const TShown& s) {
    return filter.empty() || s.scanner->GetSourceName().find(filter) != std::string::npos;
  };
  for (const TShown& s : shown) {
    if (s.state == kScanScanning) return s.scanner;
  }
  TScannerBase* paused = nullptr;
  for (const TShown& s : shown) {
    if (s.state != kScanPaused || !matches(s)) continue;
    if (!paused) {
      paused = s.scanner;
    } else if (s.statusText) {
      paused = s.scanner;
      break;
    }
  }
  if (paused) return paused;
  const TShown* latest = nullptr;
  for (const TShown& s : shown) {
    if (s.state == kScanComplete && matches(s) && (!latest || s.lastFull > latest->lastFull)) latest = &s;
  }
  return latest ? latest->scanner : nullptr;
}

// ---- persisted states ----

void TScannerManager::LoadStates() {
  ONDO_ASSERT(OnMainThread(), "scanner");
  TAdminIni* ini = StateIni();
  if (!ini) return;
  SyncVarConduitToUI();  // the user interface's copy knows every registered scanner
  std::vector<TScannerBase*> idle = Snapshot();
  std::erase_if(idle, [](TScannerBase* s) { return s->GetState().GetState() != kScanIdle; });
  for (TScannerBase* s : idle) {
    IScannerVarConduit conduit = GetScannerVarConduit(true);
    TCurScanState state = conduit->GetCurScanState(s->GetDatabaseId(), s->GetClientId());
    const std::string& key = s->GetKeyName();
    if (s->GetDatabaseId() < kFirstUserTabId) {
      const std::int32_t requested = ini->AdminReadInteger(kSection, ScanStateKey("ScanState", *s), 2, true);
      state.SetScanState(requested == 1   ? kScanRequestRun
                         : requested == 3 ? kScanRequestStop
                                          : kScanRequestPause);
      state.SetScanStateWhy(ini->AdminReadString(kSection, ScanStateKey("ScanStateWhy", *s), "", true));
      state.SetLastFullTime(ReadTime(*ini, "LastFull" + key + "Time"));
      state.SetInitiatedByUser(ini->AdminReadBool(kSection, "Initiated" + key + "ByUser", false, true) ? 1 : 0);
      state.SetPostponedSince(0);
      RestoreProgress(*s);
    }
    state.SetBuildRequested(
        ini->AdminReadBool(kSection, "ScanBuild" + Number(s->GetDatabaseId()), false, true) ? 1 : 0);
    state.SetMergeRequested(1);
    conduit->WriteCurScanState(state);
  }
}

bool TScannerManager::ScanStateSaved(std::int32_t databaseId, std::int32_t clientId) {
  ONDO_ASSERT(OnMainThread(), "scanner");
  TAdminIni* ini = StateIni();
  TScannerBase* scanner = FindScanner(databaseId, clientId);
  return ini && scanner && ini->AdminValueExists(kSection, ScanStateKey("ScanState", *scanner), true);
}

void TScannerManager::RestoreProgress(TScannerBase& scanner) {
  TAdminIni* ini = StateIni();
  if (!ini || scanner.ProgressRestored()) return;
  scanner.SetProgressRestored();
  const std::string key = "Progress" + scanner.GetKeyName();
  const double saved = ini->AdminReadFloat(kSection, key, 0, true);
  if (saved > 0) {
    scanner.GetProgress().SetPercent(saved - 2);
    ini->AdminWriteFloat(kSection, key, 0, true);
    ini->UpdateFile();
  }
}

void TScannerManager::ClearSavedProgress(std::int32_t databaseId, std::int32_t clientId) {
  TAdminIni* ini = StateIni();
  TScannerBase* s = FindScanner(databaseId, clientId);
  if (!ini || !s) return;
  ini->AdminWriteFloat(kSection, "Progress" + s->GetKeyName(), 0, true);
  ini->UpdateFile();
}

void TScannerManager::SaveStates() {
  ONDO_ASSERT(OnMainThread(), "scanner");
  TAdminIni* ini = StateIni();
  if (!ini) return;
  saveWaiting_ = true;
  struct TSaveEnd {
    std::atomic<bool>& waiting;
    ~TSaveEnd() { waiting = false; }
  } saveEnd{saveWaiting_};
  // Only steps that began before the flag was set can still take the lock.
  std::unique_lock<std::mutex> stepping(stepping_, std::try_to_lock);
  while (!stepping.owns_lock() && ScanClock().WaitEvent(stepEnded_, kSaveStepWaitMs)) stepping.try_lock();
  if (!stepping.owns_lock()) {
    platform::LogEvent(platform::EventType::Warning, "Scan states not saved: a scanner step did not end.");
    return;
  }
  TSuspendedFlush flush(*ini);
  for (TScannerBase* s : Snapshot()) {
    if (s->IsDisabled()) continue;
    TScannerState& state = s->GetState();
    const std::string& key = s->GetKeyName();
    const std::uint8_t value = state.GetState();
    if (value >= kScanScanning && value <= kScanComplete) {
      ini->AdminWriteInteger(kSection, ScanStateKey("ScanState", *s), value, true);
    }
    ini->AdminWriteString(kSection, ScanStateKey("ScanStateWhy", *s), state.GetExplanation(), true);
    WriteTime(*ini, "LastFull" + key + "Time", state.GetLastFullTime());
    WriteTime(*ini, "Postponed" + key + "Since", state.GetPostponedSince());
    ini->AdminWriteBool(kSection, "Initiated" + key + "ByUser", state.GetInitiatedByUser(), true);
    const double percent = s->GetProgress().GetPercent();
    if (s->GetProgress().Shown() && percent > 0) {
      ini->AdminWriteFloat(kSection, "Progress" + key, percent, true);
    }
    ini->AdminWriteBool(kSection, "ScanBuild" + Number(s->GetDatabaseId()), s->IsBuilding(), true);
    ini->AdminWriteBool(kSection, "ScanMerge" + Number(s->GetDatabaseId()), s->IsMerging(), true);
  }
}

std::int32_t TScannerManager::ClientIdByName(std::int32_t databaseId, const std::string& name,
                                             const std::string& clientName) {
  ONDO_ASSERT(OnMainThread(), "scanner");
  const std::string word = FoldUpper(name);
  const std::string client = FoldUpper(clientName);
  std::lock_guard<std::recursive_mutex> hold(lock_);
  for (TScannerBase* s : scanners_) {
    if (s->GetDatabaseId() != databaseId) continue;
    if (ContainsWord(FoldUpper(s->GetSourceName()), word) && FoldUpper(s->GetClientName()) == client) {
      return s->GetClientId();
    }
  }
  return 0;
}

// ---- database checks ----

void PollDatabases(TDatabase* database) {
  auto poll = [](TDatabase* d) {
    if (d && !d->IsLoadState(0)) (void)d->IsReady();
  };
  if (database) {
    poll(database);
    return;
  }
  TDBAccessGuard guard;
  for (std::int32_t i = 0; i < DatabaseCount(); ++i) poll(DatabaseByIndex(i));
}

namespace {

// Reads a condition the library reports for the database and clears it.
bool TakeCondition(IOndoDatabase* library, HRESULT (IOndoDatabase::*read)(bool*),
                   HRESULT (IOndoDatabase::*clear)()) {
  bool raised = false;
  if (platform::Failed((library->*read)(&raised)) || !raised) return false;
  (library->*clear)();
  return true;
}

void CheckCommitConditions(TDatabase& database) {
  IOndoDatabase* library = database.Library();
  if (!library) return;
  if (TakeCondition(library, &IOndoDatabase::LoadFailed, &IOndoDatabase::ClearLoadFailed)) {
    PostQueuedEvent(kEventIndexLoadError);
  } else if (TakeCondition(library, &IOndoDatabase::CommitFailed, &IOndoDatabase::ClearCommitFailed)) {
    database.Erase("CommitError");
    PostQueuedEvent(kEventCommitError);
  } else if (TakeCondition(library, &IOndoDatabase::TooLarge, &IOndoDatabase::ClearTooLarge)) {
    PostQueuedEvent(kEventDataFilesLarge, database.GetId());
  } else if (TakeCondition(library, &IOndoDatabase::ErrorAfterCommit, &IOndoDatabase::ClearErrorAfterCommit)) {
    // The lost writes belong to the passes that run: they are walked again.
    // A commit lost to a full disk is tried again once there is room.
    if (TScannerManager* manager = TScannerManager::Instance()) {
      for (TScannerBase* s : manager->ScannersOf(database.GetId())) s->NoteWritesLost();
      if (IsLowResourceError(StoreDataFolder())) {
        manager->PauseForExhaustedResource(database.GetId(), kErrorClickToTryAgain);
      } else {
        manager->SetStatusUnlessInStates(database.GetId(), kErrorAfterCommit, StateBit(kScanComplete));
      }
    }
  }
}

}  // namespace

namespace {

// The index commits of the scanner thread: at most one per kCommitGapMs
// while work flows, at once when a pass was idle (and not only waiting for
// the text-extraction process) or when asked. A kill loses at most the
// writes since the last commit, which the next scan makes again.
constexpr std::uint32_t kCommitGapMs = 1000;
std::atomic<bool> g_commitRequested{true};
std::uint32_t g_lastCommitTick = 0;

bool CommitIndex() {
  bool done = true;
  IOndo* core = IndexCore();
  if (core && platform::Failed(core->CommitStep(&done))) done = true;
  g_lastCommitTick = ScanTickCount();
  g_commitRequested = !done;
  return done;
}

}  // namespace

void RequestIndexCommit() { g_commitRequested = true; }

void CommitIndexNow() { CommitIndex(); }

void CommitAndCheck(TDatabase& database) {
  CommitIndex();
  TDBAccessGuard guard;
  CheckCommitConditions(database);
}

void AfterCommitCheck(bool& idle) {
  {
    TDBAccessGuard guard;
    for (std::int32_t i = 0; i < DatabaseCount(); ++i) DatabaseByIndex(i)->ProcessPendingDeletion(idle);
  }
  {
    TDBAccessGuard guard;
    for (std::int32_t i = 0; i < DatabaseCount(); ++i) CheckCommitConditions(*DatabaseByIndex(i));
  }
  const bool quiet = idle && !ScannerHooks().textClientBusy();
  if (!quiet && !g_commitRequested && ScanTickCount() - g_lastCommitTick < kCommitGapMs) return;
  if (!CommitIndex()) idle = false;
}

// ---- the links ----

namespace {

class TForwardingManagerLink : public TScannerManagerLink {
 public:
  TConduitScanner* FindScanner(std::int32_t databaseId, std::int32_t clientId) override {
    TScannerManager* manager = TScannerManager::Instance();
    return manager ? manager->FindScanner(databaseId, clientId) : nullptr;
  }
  void PostponeAll() override {
    if (TScannerManager* manager = TScannerManager::Instance()) manager->PostponeAll();
  }
  void Step(bool& idle) override {
    if (TScannerManager* manager = TScannerManager::Instance()) manager->Step(idle);
  }
  void PollDatabases() override { ondo::PollDatabases(nullptr); }
  void AfterCommitCheck(bool& idle) override { ondo::AfterCommitCheck(idle); }
  void ShutdownScanners(std::int32_t databaseId) override {
    if (TScannerManager* manager = TScannerManager::Instance()) manager->ShutdownScanners(databaseId);
    CommitIndexNow();
  }
};

}  // namespace

TScannerManagerLink& ScannerManagerLink() {
  static TForwardingManagerLink link;
  return link;
}

int32_t TScanningServices::ScannerCount(int32_t databaseId) { return TScannerManager::ScannerCount(databaseId); }

TScanner* TScanningServices::FindScanner(int32_t databaseId, int32_t index) {
  TScannerManager* manager = TScannerManager::Instance();
  return manager ? manager->FindScanner(databaseId, index) : nullptr;
}

bool TScanningServices::AnyOtherScannerScanningOrPaused(TScanner* scanner, int32_t databaseId) {
  TScannerManager* manager = TScannerManager::Instance();
  return manager && manager->AnyOtherScannerInStates(databaseId, StateBit(kScanScanning) | StateBit(kScanPaused),
                                                     dynamic_cast<TScannerBase*>(scanner));
}

void TScanningServices::ShutdownScanners(int32_t databaseId) {
  if (TScannerManager* manager = TScannerManager::Instance()) manager->ShutdownScanners(databaseId);
}

TScanningServices& ScanningServices() {
  static TScanningServices services;
  return services;
}

}  // namespace ondo
