/*
 * Decides when sources are scanned by schedule and which of them the scanner takes first. For
 * incremental scans, IncrementalScanTimerTimer turns a timer's tag into a request, and
 * TScanCompletion::Step notices the end of the scan and starts the timer anew. DailyScanCheck
 * compares the time of day with each source's daily time and requests the scans that are due. Scan
 * order takes another path: QueueScanPriority hands a record to the scanner thread, where
 * TScanPriority::Apply reorders the manager through a port.
 */
#include "scanning/scantimers.h"

#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

#include "core/settings/adminini.h"
#include "platform/registry.h"
#include "scanning/scanclock.h"
#include "scanning/scanner.h"
#include "scanning/scannerevents.h"
#include "scanning/scannermanager.h"
#include "scanning/scannerstate.h"
#include "scanning/scanschedule.h"
#include "scanning/varconduit.h"
#include "store/tabs/columnsets.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/tabs/tabdata.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

// Date-times count in days, so ten minutes are 1 / 144.
constexpr double kTenMinutes = 1.0 / 144.0;
constexpr std::int32_t kAllSources = 13;

// The scanner state of (database, source) on the user interface's copy and
// its count of scans ended, or nothing when the source has no scan state.
bool ScannerStateOf(TScannerVarConduitWrapper& view, std::int32_t databaseId, std::int32_t source,
                    std::uint8_t& state, std::int32_t& ended) {
  // An order index at or past the count means the source has no place in the scan order, and the
  // state is not read at all. When false is returned the two results are not to be used.
  if (view.ScanOrderIndexOf(databaseId, source) >= view.ScanOrderCount()) return false;
  try {
    const TCurScanState shared = view.GetCurScanState(databaseId, source);
    state = shared.ScannerState;
    ended = shared.ScansEnded;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::int32_t SourceCount(std::int32_t databaseId) {
  try {
    return TScannerManager::ScannerCount(databaseId);
  } catch (const std::exception&) {
    // A count of 0 makes the callers' loops skip the database.
    return 0;
  }
}

// Forwards to the scanner manager, looked up on each call because there may be none; the calls
// then do nothing and the display name is empty, which Apply skips.
class TManagerScanOrderPort : public TScanOrderPort {
 public:
  void MoveToFront(std::int32_t databaseId, const std::vector<std::int32_t>& sources) override {
    if (TScannerManager* manager = TScannerManager::Instance()) manager->MoveToFront(databaseId, &sources);
  }
  void SetScanFocus(const std::string& group) override {
    if (TScannerManager* manager = TScannerManager::Instance()) manager->SetScanFocus(group);
  }
  std::string DisplayName(std::int32_t source) override {
    TScannerManager* manager = TScannerManager::Instance();
    TScannerBase* scanner = manager ? manager->FindScanner(kAllDatabaseId, source) : nullptr;
    return scanner ? scanner->GetDisplayName() : std::string();
  }
};

std::string Lower(std::string text) {
  // The character goes through unsigned char because tolower is undefined for negative values,
  // which letters outside ASCII can have.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

struct TFocusGroup {
  std::vector<std::int32_t> sources;
  const char* name;
};

// The group of an All-database source, as the priority record focuses it.
const TFocusGroup& GroupOf(std::int32_t source) {
  static const TFocusGroup kContacts{{6, 7, 8, 9, 10, 12}, "Contacts"};
  static const TFocusGroup kEmail{{1, 2, 3, 4, 5}, "Email"};
  static const TFocusGroup kIM{{13}, "IM"};
  static const TFocusGroup kFiles{{11}, "Files"};
  if (source == 13) return kIM;
  if (source == kFilesSource) return kFiles;
  if (source >= 1 && source <= 5) return kEmail;
  // Contacts is the fallback, reached from Apply by sources 6 to 10 and 12.
  return kContacts;
}

}  // namespace

std::int32_t OwnerTab(std::int32_t source) {
  if (source >= 1 && source <= 5) return kEmailTabId;
  if ((source >= 6 && source <= 10) || source == 12) return kContactTabId;
  if (source == kFilesSource) return kFilesTabId;
  if (source == 13) return kIMTabId;
  // Sources 1 to 13 all have an owner; the -1 for others must not reach GetIncrementalScanTimer,
  // which throws on a negative tab.
  return -1;
}

QTimer* GetIncrementalScanTimer(std::int32_t tab, std::int32_t source) {
  if (tab < 0) throw std::invalid_argument("GetIncrementalScanTimer: negative tab " + std::to_string(tab));
  const TabInfoPtr info = LookupTabInfo(0, tab);
  if (!info || !info->TabData || source < 1) return nullptr;
  auto& timers = info->TabData->ScanTimers;
  if (static_cast<std::size_t>(source) > timers.size()) return nullptr;
  // Sources count from 1 and the list from 0. The tab data keeps ownership, so the caller must not
  // delete the timer.
  return timers[static_cast<std::size_t>(source - 1)].get();
}

void EnableIncrementalScanTimer(bool on, std::int32_t tab, std::int32_t source) {
  QTimer* timer = GetIncrementalScanTimer(tab, source);
  if (!timer) return;
  // Stopping first makes a repeated call begin a full new interval with the current setting. The
  // interval start is recorded below only when the timer exists, and 0 marks it as switched off.
  timer->stop();
  if (on) {
    timer->setInterval(GetIncrementalInterval(tab, source));
    timer->start();
  }
  SetIncrementalIntervalStart(tab, source, on ? ScanNow() : 0);
}

bool IncrementalScanTimerTimer(std::int32_t tag) {
  // The tag holds the tab in the upper 16 bits and the source in the lower: 131073 = 2 * 65536 + 1
  // is tab 2, source 1.
  const std::int32_t tab = tag >> 16;
  const std::int32_t source = tag & 0xFFFF;
  // The new interval is recorded before the checks, so it counts from this tick even when no scan
  // is requested.
  SetIncrementalIntervalStart(tab, source, ScanNow());
  const std::int32_t databaseId = TabDatabase(tab);
  if (databaseId == kNoDatabaseId || GetIncrementalScanType(databaseId, source) != kIncrementalScanType) return false;
  return StartSourceScan(databaseId, source);
}

std::vector<TOwnedSource> OwnedSources() {
  std::vector<TOwnedSource> sources;
  for (std::int32_t source = 1; source <= kAllSources; ++source) sources.push_back({OwnerTab(source), source});
  return sources;
}

void EnableOwnedIncrementalScanTimers(bool on) {
  // The settings of many sources are written with one save at the end (a
  // full disk makes each save retry for seconds).
  std::optional<TSettingsBatch> batch;
  if (TAdminIni* ini = StateIni()) batch.emplace(*ini);
  const platform::TRegistryReadBatch adminFiles;
  for (const TOwnedSource& owned : OwnedSources()) EnableIncrementalScanTimer(on, owned.tab, owned.source);
  // These tabs have databases of their own under the same id. Only sources 1 and 5 are handled,
  // each only if the database has that many sources.
  for (std::int32_t tab = kCalendarTabId; tab <= kTasksTabId; ++tab) {
    const std::int32_t count = SourceCount(tab);
    for (std::int32_t source : {1, 5})
      if (source <= count) EnableIncrementalScanTimer(on, tab, source);
  }
}

void WriteBackScanSettings() {
  std::optional<TSettingsBatch> batch;
  if (TAdminIni* ini = StateIni()) batch.emplace(*ini);
  const platform::TRegistryReadBatch adminFiles;
  // Stores what the getters return, so a default in effect is handed to the setter like a chosen
  // value. The tab is passed beside the database because the interval and daily time defaults
  // depend on it.
  auto writeBack = [](std::int32_t tab, std::int32_t databaseId, std::int32_t source) {
    SetIncrementalScanType(databaseId, GetIncrementalScanType(databaseId, source), source);
    SetDailyScanTime(tab, source, GetDailyScanTime(tab, source));
    SetIncrementalInterval(tab, GetIncrementalInterval(tab, source), source);
  };
  for (const TOwnedSource& owned : OwnedSources()) writeBack(owned.tab, kAllDatabaseId, owned.source);
  for (std::int32_t tab = kCalendarTabId; tab <= kTasksTabId; ++tab) {
    const std::int32_t count = SourceCount(tab);
    for (std::int32_t source : {1, 5})
      if (source <= count) writeBack(tab, tab, source);
  }
}

std::vector<std::pair<std::int32_t, std::int32_t>> DailyScanCheck(TDateTime now) {
  std::vector<std::pair<std::int32_t, std::int32_t>> started;
  if (now == 0) return started;
  // The administrator's values are read from one look at the registry files.
  const platform::TRegistryReadBatch adminFiles;
  const double timeOfDay = now - std::floor(now);
  // Tabs that show one database share its sources' settings: each is read
  // once per check (the daily time's default differs for the files tab).
  struct TSourceSettings {
    std::int32_t type;
    // Here -1 means not read yet; 0 cannot serve, as it stands for never scanned and, in the daily
    // time, for midnight.
    TDateTime lastDaily = -1;
    double dailyTime[2] = {-1, -1};
  };
  std::map<std::pair<std::int32_t, std::int32_t>, TSourceSettings> read;
  std::map<std::int32_t, bool> exists;
  for (const TabInfoPtr& tab : TabTable(0)) {
    if (!tab || tab->DatabaseId == kNoDatabaseId) continue;
    auto known = exists.find(tab->DatabaseId);
    if (known == exists.end()) {
      // The lock is held just for the lookup and is released before any setting is read or scan
      // requested.
      TDBAccessGuard guard;
      known = exists.emplace(tab->DatabaseId, FindDatabase(tab->DatabaseId) != nullptr).first;
    }
    if (!known->second) continue;
    const std::int32_t count = SourceCount(tab->DatabaseId);
    for (std::int32_t source = 1; source <= count; ++source) {
      auto at = read.find({tab->DatabaseId, source});
      if (at == read.end())
        at = read.emplace(std::make_pair(tab->DatabaseId, source),
                          TSourceSettings{GetIncrementalScanType(tab->DatabaseId, source)}).first;
      TSourceSettings& settings = at->second;
      if (settings.type != kDailyScanType) continue;
      if (settings.lastDaily < 0) settings.lastDaily = GetLastDailyScan(tab->TabId, source);
      // Keeps a scan from starting twice in its ten-minute window: after a start at 02:01 the
      // check at 02:05 stops here.
      if (now - settings.lastDaily <= kTenMinutes) continue;
      double& dailyTime = settings.dailyTime[tab->TabId == kFilesTabId ? 1 : 0];
      if (dailyTime < 0) dailyTime = GetDailyScanTime(tab->TabId, source);
      double since = timeOfDay - dailyTime;
      // Carries the window over midnight: a daily time of 23:58 checked at 00:03 gives about
      // -0.9965, and adding 1 leaves 0.0035, or five minutes, which is due.
      if (since < 0) since += 1;
      if (since >= kTenMinutes) continue;
      // The time is stored only for an accepted request, so a busy source is tried again while its
      // window lasts. Updating the cached value also stops a second tab on the same database from
      // requesting it in this check.
      if (StartSourceScan(tab->DatabaseId, source)) {
        SetLastDailyScan(tab->TabId, source, now);
        settings.lastDaily = now;
        started.emplace_back(tab->TabId, source);
      }
    }
  }
  return started;
}

TScanOrderPort& ManagerScanOrderPort() {
  static TManagerScanOrderPort port;
  return port;
}

bool TScanPriority::Apply(const TScanPriorityStruct& record, TScanOrderPort& port) {
  bool reordered = false;
  // A repeated tab is reordered on every fourth record: after a reorder the count is 1, the next
  // three records raise it to 4, and the one after that passes the test.
  if (record.force || record.tab != lastTab_ || count_ > 3) {
    reordered = true;
    lastTab_ = record.tab;
    count_ = 0;
    port.MoveToFront(record.databaseId, {});
    // Clears the earlier focus first, so none remains when no source matches the filter. The
    // group's move comes after the database's for the same reason of order: the narrower one is
    // applied last.
    port.SetScanFocus("");
    if (record.databaseId == kAllDatabaseId) {
      std::string filter;
      for (std::size_t i = 0; i < record.columnNames.size() && i < record.columnTexts.size(); ++i) {
        if (record.columnNames[i] == "Source") filter = record.columnTexts[i];
      }
      // Otherwise a text with "-files=" would contain "files=" and could match a source of that
      // name.
      if (const auto at = filter.find("-files"); at != std::string::npos) filter.replace(at, 6, "email");
      for (std::int32_t source = 1; !filter.empty() && source <= kAllSources; ++source) {
        std::string name = Lower(port.DisplayName(source)) + "=";
        // Only the part after the first blank is compared: "Some Mail" becomes "mail=". A bare "="
        // comes from an empty name and would match nearly every filter, so it is skipped.
        if (const auto blank = name.find(' '); blank != std::string::npos) name.erase(0, blank + 1);
        if (name == "=" || filter.find(name) == std::string::npos) continue;
        const TFocusGroup& group = GroupOf(source);
        port.MoveToFront(kAllDatabaseId, group.sources);
        port.SetScanFocus(group.name);
        break;
      }
    }
  }
  ++count_;
  return reordered;
}

TScanPriority& ScannerScanPriority() {
  static TScanPriority priority;
  return priority;
}

bool QueueScanPriority(TScanPriorityStruct record) {
  try {
    // The record moves into the event because it is applied later, on the scanner thread; true
    // means queued, not yet applied.
    GetScannerVarConduit(true)->QueueScannerThreadEvent(TScannerThreadEvent(
        [record = std::move(record)] { ScannerScanPriority().Apply(record, ManagerScanOrderPort()); }));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<std::pair<std::int32_t, std::int32_t>> TScanCompletion::Step() {
  std::vector<std::pair<std::int32_t, std::int32_t>> restarted;
  std::vector<std::pair<std::int32_t, std::int32_t>> watched;  // (tab, source)
  for (std::int32_t source = 1; source <= kAllSources; ++source) watched.emplace_back(OwnerTab(source), source);
  for (const TabInfoPtr& tab : TabTable(0))
    if (tab && tab->IsUserTab() && tab->Kind != kServerSearchTab) watched.emplace_back(tab->TabId, 1);
  IScannerVarConduit view = GetScannerVarConduit(true);
  for (const auto& [tab, source] : watched) {
    // A user tab's id is also its database id; the other watched tabs are owners of All-database
    // sources.
    const std::int32_t databaseId = tab >= kFirstUserTabId ? tab : kAllDatabaseId;
    std::uint8_t state = 0;
    std::int32_t ended = 0;
    if (!ScannerStateOf(*view, databaseId, source, state, ended)) continue;
    TSeen& last = last_[{databaseId, source}];
    // A scan that started and ended between two steps leaves the state
    // complete but raises the count.
    const bool justCompleted = state == kScanComplete && (last.state != kScanComplete || last.ended != ended);
    // Remembered before the scan type is tested, so a completion counts once even for a source
    // that is not incremental and does not restart its timer later.
    last = {state, ended};
    if (!justCompleted || GetIncrementalScanType(databaseId, source) != kIncrementalScanType) continue;
    restarted.emplace_back(tab, source);
  }
  // The view is released before the timers read the settings.
  view = IScannerVarConduit();
  const platform::TRegistryReadBatch adminFiles;
  // The interval thus runs from the noticed end of the scan, not from its start.
  for (const auto& [tab, source] : restarted) EnableIncrementalScanTimer(true, tab, source);
  return restarted;
}

}  // namespace ondo
