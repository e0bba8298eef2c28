#include "scanning/varconduit.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "core/settings/adminini.h"
#include "core/logs/assertion.h"
#include "core/settings/buildidentity.h"
#include "core/processstate.h"
#include "core/logs/usagelog.h"
#include "scanning/scanclock.h"
#include "scanning/scanlinks.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "scanning/threadroles.h"
#include "store/scannerlinks.h"

namespace ondo {

namespace {

std::unique_ptr<TScannerVarConduit> g_ui;
std::unique_ptr<TScannerVarConduit> g_scanner;

std::string KeyMessage(const char* what, std::int32_t databaseId, std::int32_t clientId) {
  char text[160];
  std::snprintf(text, sizeof text, "Could not find cur scan state %s: %u,%d", what,
                static_cast<unsigned>(databaseId), clientId);
  return text;
}

bool ProgramClosing() {
  TWindowServices* window = WindowServices();
  return window && window->ProgramClosing();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The requests of one scanner-copy state left to act on after the merge.
struct TPendingRequests {
  std::int32_t databaseId;
  std::int32_t clientId;
  TScanStatePending pending;
  TCurScanState values;
};

void ApplyRequests(TScannerManagerLink* manager, const TPendingRequests& r) {
  TConduitScanner* scanner = manager ? manager->FindScanner(r.databaseId, r.clientId) : nullptr;
  if (!scanner) return;  // a state without a scanner: nobody to act on
  const TScanStatePending& p = r.pending;
  const TCurScanState& v = r.values;
  if (p.scanStateWhy) scanner->SetStatusText(v.ScanStateWhy);
  if (p.lastFullTime) scanner->SetLastFullTime(v.LastFullTime);
  if (p.postponedSince) scanner->SetPostponedSince(v.PostponedSince);
  if (p.initiatedByUser) scanner->SetInitiatedByUser(v.InitiatedByUser != 0);
  if (p.buildRequested) scanner->SetBuildRequested(v.BuildRequested);
  if (p.mergeRequested) scanner->SetMergeRequested(v.MergeRequested);
  if (p.fullScanRequested) scanner->SetFullScanRequested(v.FullScanRequested);
  if (p.scanState) {
    switch (v.ScanState) {
      case kScanRequestRun: scanner->StartScan(); break;
      case kScanRequestPause: scanner->PauseScan(); break;
      case kScanRequestStop: scanner->CompleteScan(); break;
      default: break;
    }
  }
}

}  // namespace

// ---- the lock ----

void TVarConduitLock::Acquire() {
  section_.lock();
  holder_.store(std::this_thread::get_id());
  if (depth_++ == 0 && reports_.load() < kMaxReports && !OnMainThread()) {
    holdStart_ = ScanTickCount();
  }
}

void TVarConduitLock::Release() {
  std::uint32_t elapsed = 0;
  if (depth_ == 1 && holdStart_ != 0 && !ProgramClosing()) {
    elapsed = ScanTickCount() - holdStart_;
  }
  if (depth_ == 1) holdStart_ = 0;
  const bool report = elapsed > kLongHoldMs && reports_.load() < kMaxReports;
  if (report) reports_.fetch_add(1);
  if (depth_ > 0) {
    if (--depth_ == 0) holder_.store(std::thread::id());
    section_.unlock();
  }
  // Written after the lock is left, so the log's retries never lengthen the hold.
  if (report) {
    char format[160];
    std::snprintf(format, sizeof format,
                  "[lock]Var conduit locked too long! (%u mSec, Version: %%s Stack:%%s)", elapsed);
    try {
      WriteLogLine(ExpandLogTag(format), true);
    } catch (...) {
    }
  }
}

bool TVarConduitLock::HeldByCaller() const { return holder_.load() == std::this_thread::get_id(); }

// ---- the copy ----

TConduitSettings::TConduitSettings(int edition) {
  HighlightRes = edition != kEditionWorkgroupServer;
  CarryOverClickType = edition == kEditionPortal ? 1 : 0;
  MinimizeToSysTray = edition != kEditionWorkgroupServer;
  OnBattery = OnBatteryPower();
}

int TScannerVarConduit::IndexOf(std::int32_t databaseId, std::int32_t clientId) const {
  for (std::size_t i = 0; i < scanStates.size(); ++i) {
    if (scanStates[i]->DatabaseId == databaseId && scanStates[i]->ClientId == clientId) return static_cast<int>(i);
  }
  return -1;
}

// ---- the view ----

TScannerVarConduitWrapper::TScannerVarConduitWrapper(TScannerVarConduit& copy, bool locked)
    : copy_(copy), locked_(locked) {
  if (locked_) copy_.lock.Acquire();
}

TScannerVarConduitWrapper::~TScannerVarConduitWrapper() {
  if (locked_) copy_.lock.Release();
}

void TScannerVarConduitWrapper::AssertLock() const { ONDO_ASSERT(locked_, "varconduit"); }

void TScannerVarConduitWrapper::AssertLockAndMain() const {
  ONDO_ASSERT(locked_ && OnMainThread(), "varconduit");
}

void TScannerVarConduitWrapper::SetLotusDatabases(const std::string& text) {
  AssertLock();
  copy_.settings.LotusDatabases = SplitLines(text);
}

std::string TScannerVarConduitWrapper::GetLotusDatabases() const {
  std::string text;
  for (const auto& line : copy_.settings.LotusDatabases) text += line + "\n";
  return text;
}

void TScannerVarConduitWrapper::LoadSettings() {
  AssertLockAndMain();
  if (auto load = ScanningLinks().loadSettings) load(*this);
}

void TScannerVarConduitWrapper::SaveSettings() {
  ONDO_ASSERT(OnMainThread(), "varconduit");
  if (auto save = ScanningLinks().saveSettings) save(*this);
}

void TScannerVarConduitWrapper::QueueScannerThreadEvent(TScannerThreadEvent event) {
  AssertLockAndMain();
  copy_.events.push_back(std::move(event));
}

void TScannerVarConduitWrapper::AddCurScanState(std::int32_t databaseId, std::int32_t clientId, int position) {
  AssertLock();
  if (copy_.IndexOf(databaseId, clientId) >= 0) return;
  auto state = std::make_unique<TCurScanState>(databaseId, clientId);
  if (position < 0 || position >= static_cast<int>(copy_.scanStates.size())) {
    copy_.scanStates.push_back(std::move(state));
  } else {
    copy_.scanStates.insert(copy_.scanStates.begin() + position, std::move(state));
  }
}

void TScannerVarConduitWrapper::RemoveCurScanState(std::int32_t databaseId, std::int32_t clientId) {
  AssertLock();
  const int index = copy_.IndexOf(databaseId, clientId);
  if (index < 0) return;
  copy_.scanStates.erase(copy_.scanStates.begin() + index);
  ++copy_.scanStateCounter;
}

TCurScanState TScannerVarConduitWrapper::GetCurScanState(std::int32_t databaseId, std::int32_t clientId) const {
  const int index = copy_.IndexOf(databaseId, clientId);
  if (index < 0) throw std::runtime_error(KeyMessage("to copy", databaseId, clientId));
  return TCurScanState::CreateCopy(*copy_.scanStates[index]);
}

void TScannerVarConduitWrapper::WriteCurScanState(const TCurScanState& state) {
  AssertLock();
  const int index = copy_.IndexOf(state.DatabaseId, state.ClientId);
  if (index < 0) throw std::runtime_error(KeyMessage("to write", state.DatabaseId, state.ClientId));
  copy_.scanStates[index]->Assign(state, false);
}

std::vector<std::string> TScannerVarConduitWrapper::GetFolderList(bool include, std::int32_t databaseId,
                                                                  std::int32_t clientId, bool subFolders) const {
  const int index = copy_.IndexOf(databaseId, clientId);
  if (index < 0) throw std::runtime_error(KeyMessage("for folders list", databaseId, clientId));
  const TCurScanState& s = *copy_.scanStates[index];
  const std::string& text = include ? (subFolders ? s.IncludeSubFolders : s.IncludeFolders)
                                    : (subFolders ? s.ExcludeSubFolders : s.ExcludeFolders);
  std::vector<std::string> list = SplitLines(text);
  std::sort(list.begin(), list.end());
  return list;
}

int TScannerVarConduitWrapper::ScanOrderCount() const { return static_cast<int>(copy_.scanStates.size()); }

TConduitScanner* TScannerVarConduitWrapper::ScanOrderScanner(int position) const {
  if (position < 0 || position >= ScanOrderCount()) return nullptr;
  TScannerManagerLink* manager = ScanningLinks().manager;
  const TCurScanState& s = *copy_.scanStates[position];
  return manager ? manager->FindScanner(s.DatabaseId, s.ClientId) : nullptr;
}

int TScannerVarConduitWrapper::ScanOrderIndexOf(std::int32_t databaseId, std::int32_t clientId) const {
  const int index = copy_.IndexOf(databaseId, clientId);
  return index < 0 ? ScanOrderCount() : index;
}

int TScannerVarConduitWrapper::ScanOrderIndexOf(TConduitScanner& scanner) const {
  return ScanOrderIndexOf(scanner.ConduitDatabaseId(), scanner.ConduitClientId());
}

void TScannerVarConduitWrapper::MoveCurScanState(int from, int to) {
  AssertLock();
  const int count = ScanOrderCount();
  ONDO_ASSERT(from >= 0 && from < count && to >= 0 && to < count, "varconduit");
  auto state = std::move(copy_.scanStates[from]);
  copy_.scanStates.erase(copy_.scanStates.begin() + from);
  copy_.scanStates.insert(copy_.scanStates.begin() + to, std::move(state));
}

void TScannerVarConduitWrapper::SetContentExtensions(const std::vector<std::string>* extensions) {
  AssertLockAndMain();
  copy_.contentExtensions.clear();
  ++copy_.contentExtensionCounter;
  if (!extensions) return;
  for (std::string entry : *extensions) {
    for (char& c : entry) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    copy_.contentExtensions += entry + "|";
  }
}

// ---- indexed folders ----

std::vector<TIndexedFolderEntry>& TScannerVarConduitWrapper::Folders() {
  ONDO_ASSERT(copy_.indexedFolders.has_value(), "varconduit");
  return *copy_.indexedFolders;
}

const std::vector<TIndexedFolderEntry>& TScannerVarConduitWrapper::Folders() const {
  ONDO_ASSERT(copy_.indexedFolders.has_value(), "varconduit");
  return *copy_.indexedFolders;
}

void TScannerVarConduitWrapper::CreateIndexedFolders() {
  AssertLockAndMain();
  copy_.indexedFolders.emplace();
  FolderChanged();
}

int TScannerVarConduitWrapper::IndexedFolderCount() const { return static_cast<int>(Folders().size()); }

std::string TScannerVarConduitWrapper::GetIndexedFolder(int position) const { return Folders().at(position).path; }

std::uint32_t TScannerVarConduitWrapper::GetIndexedFolderState(int position) const {
  return Folders().at(position).state;
}

void TScannerVarConduitWrapper::SetIndexedFolderState(int position, std::uint32_t state) {
  AssertLockAndMain();
  Folders().at(position).state = state;
  FolderChanged();
}

void TScannerVarConduitWrapper::DeleteIndexedFolder(int position) {
  AssertLockAndMain();
  auto& folders = Folders();
  ONDO_ASSERT(position >= 0 && position < static_cast<int>(folders.size()), "varconduit");
  folders.erase(folders.begin() + position);
  FolderChanged();
}

void TScannerVarConduitWrapper::ClearIndexedFolders() {
  AssertLockAndMain();
  Folders().clear();
  FolderChanged();
}

void TScannerVarConduitWrapper::SortIndexedFolders() {
  AssertLockAndMain();
  auto& folders = Folders();
  std::stable_sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  FolderChanged();
}

bool TScannerVarConduitWrapper::LoadIndexedFolderFile(const std::string& fileName) {
  AssertLockAndMain();
  auto& folders = Folders();
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  folders.clear();
  for (auto& line : SplitLines(text)) folders.push_back({std::move(line), 0});
  FolderChanged();
  return true;
}

void TScannerVarConduitWrapper::AddIndexedFolder(const std::string& path, std::uint32_t state) {
  AssertLockAndMain();
  Folders().push_back({path, state});
  FolderChanged();
}

void TScannerVarConduitWrapper::AddIndexedFolders(const std::vector<TIndexedFolderEntry>& entries) {
  AssertLockAndMain();
  auto& folders = Folders();
  folders.insert(folders.end(), entries.begin(), entries.end());
  FolderChanged();
}

std::pair<bool, int> TScannerVarConduitWrapper::FindIndexedFolder(const std::string& path) const {
  const auto& folders = Folders();
  auto it = std::lower_bound(folders.begin(), folders.end(), path,
                             [](const TIndexedFolderEntry& e, const std::string& p) { return e.path < p; });
  return {it != folders.end() && it->path == path, static_cast<int>(it - folders.begin())};
}

// ---- the copies and the merge ----

void CreateVarConduits() {
  const int edition = Edition();
  g_ui = std::make_unique<TScannerVarConduit>(edition);
  g_scanner = std::make_unique<TScannerVarConduit>(edition);
  CreateSearchVarConduits();
}

TScannerVarConduit& UIVarConduit() {
  if (!g_ui) CreateVarConduits();
  return *g_ui;
}

TScannerVarConduit& ScannerSideVarConduit() {
  if (!g_scanner) CreateVarConduits();
  return *g_scanner;
}

IScannerVarConduit GetScannerVarConduit(bool lock) {
  if (OnScannerThread()) return std::make_shared<TScannerVarConduitWrapper>(ScannerSideVarConduit(), lock);
  if (!OnMainThread()) throw std::runtime_error("Cannot get var conduit from the current thread");
  return std::make_shared<TScannerVarConduitWrapper>(UIVarConduit(), lock);
}

void SyncVarConduitToScanner() {
  TScannerVarConduit& source = UIVarConduit();
  TScannerVarConduit& target = ScannerSideVarConduit();
  const TScanningLinks links = ScanningLinks();
  std::vector<TScannerThreadEvent> events;
  std::vector<TPendingRequests> requests;
  {
    TVarConduitLockHold uiHold(source.lock);
    TVarConduitLockHold scannerHold(target.lock);
    for (auto& event : source.events) target.events.push_back(std::move(event));
    source.events.clear();
    if (target.contentExtensionCounter != source.contentExtensionCounter) {
      target.contentExtensions = source.contentExtensions;
      target.contentExtensionCounter = source.contentExtensionCounter;
    }
    target.settings = source.settings;
    if (target.indexedFolderCounter != source.indexedFolderCounter) {
      target.indexedFolders = source.indexedFolders;
      target.indexedFolderCounter = source.indexedFolderCounter;
      if (links.fileScanner) links.fileScanner->InvalidateFolderScope();
    }
    for (const auto& s : source.scanStates) {
      const int index = target.IndexOf(s->DatabaseId, s->ClientId);
      if (index < 0) continue;
      TCurScanState& t = *target.scanStates[index];
      t.TakeRequestsFrom(*s);
      TConduitScanner* scanner = links.manager ? links.manager->FindScanner(t.DatabaseId, t.ClientId) : nullptr;
      if (scanner) t.StatusText = scanner->GetStatusText();
    }
    // What step 8 acts on, taken while the list cannot change under us.
    for (const auto& t : target.scanStates) {
      const TScanStatePending& p = t->Pending;
      if (!(p.scanState || p.scanStateWhy || p.lastFullTime || p.postponedSince || p.buildRequested ||
            p.mergeRequested || p.fullScanRequested || p.initiatedByUser)) {
        continue;
      }
      requests.push_back({t->DatabaseId, t->ClientId, p, TCurScanState::CreateCopy(*t)});
      t->Pending = TScanStatePending();
    }
    events.swap(target.events);
  }
  for (const auto& request : requests) ApplyRequests(links.manager, request);
  for (const auto& event : events) event.Run();
}

void SyncVarConduitToUI() {
  TScannerVarConduit& target = UIVarConduit();
  TScannerVarConduit& source = ScannerSideVarConduit();
  TVarConduitLockHold uiHold(target.lock);
  TVarConduitLockHold scannerHold(source.lock);
  TScannerVarConduitWrapper ui(target, true);
  if (target.scanStateCounter != source.scanStateCounter) {
    for (int i = static_cast<int>(target.scanStates.size()) - 1; i >= 0; --i) {
      const TCurScanState& t = *target.scanStates[i];
      if (source.IndexOf(t.DatabaseId, t.ClientId) < 0) ui.RemoveCurScanState(t.DatabaseId, t.ClientId);
    }
    target.scanStateCounter = source.scanStateCounter;
  }
  for (std::size_t p = 0; p < source.scanStates.size(); ++p) {
    const TCurScanState& s = *source.scanStates[p];
    const int position = static_cast<int>(p);
    const int index = target.IndexOf(s.DatabaseId, s.ClientId);
    if (index < 0) {
      ui.AddCurScanState(s.DatabaseId, s.ClientId, position);
    } else if (index != position) {
      ui.MoveCurScanState(index, std::min(position, ui.ScanOrderCount() - 1));
    }
    TCurScanState& t = *target.scanStates[target.IndexOf(s.DatabaseId, s.ClientId)];
    if (t.TakeScannerSideFrom(s) && !t.InitiallyIndexedKey.empty()) {
      if (TAdminIni* ini = StateIni()) {
        ini->AdminWriteInteger("General", t.InitiallyIndexedKey, t.InitiallyIndexedCount, false);
        ini->UpdateFile();
      }
    }
  }
}

}  // namespace ondo
