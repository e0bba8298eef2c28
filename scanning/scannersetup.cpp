#include "scanning/scannersetup.h"

#include <algorithm>
#include <exception>

#include "core/mainwindowhandlers.h"
#include "core/logs/usagelog.h"
#include "core/queuedevents.h"
#include "scanning/mail/emailscanner.h"
#include "scanning/files/filescanner.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/scanner.h"
#include "scanning/scannerevents.h"
#include "scanning/scannermanager.h"
#include "scanning/scannerstate.h"
#include "scanning/scanschedule.h"
#include "scanning/scantimers.h"
#include "scanning/varconduit.h"
#include "store/tabs/columnsets.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/tabs/genericdatabase.h"

namespace ondo {

namespace {

constexpr std::int32_t kAllDb = kAllDatabaseId;

TSetupClientLink& SetupClientLinkRef() {
  static TSetupClientLink link;
  return link;
}
constexpr std::int32_t kPortalContacts = 12;
constexpr std::int32_t kPortalIM = 13;

std::int32_t DatabaseOfTab(std::int32_t tab) {
  return tab >= kCalendarTabId && tab <= kTasksTabId ? tab : kAllDb;
}

class TSetupRun {
 public:
  TSetupRun(const TSetupScannersStruct& setup, TSetupWorld& world) : s_(setup), w_(world) {}

  TSetupResult Run();

 private:
  void Erase(std::int32_t tab) {
    if (std::find(result_.erased.begin(), result_.erased.end(), SetupEntry(tab, 0)) == result_.erased.end())
      result_.erased.push_back(SetupEntry(tab, 0));
  }
  void Start(std::int32_t tab, std::int32_t source) {
    if (std::find(result_.started.begin(), result_.started.end(), SetupEntry(tab, source)) == result_.started.end())
      result_.started.push_back(SetupEntry(tab, source));
  }
  // Manual from now on, and complete.
  void SetManual(std::int32_t databaseId, std::int32_t source, bool post) {
    if (post) w_.Post(WM_SET_INCREMENTAL_SCAN_TYPE, databaseId, ScanTypeParam(kManualScanType, source));
    if (w_.HasScanner(databaseId, source)) w_.CompleteScan(databaseId, source);
    settled_.insert({databaseId, source});
  }
  void Files();
  void Email();
  void TabSources(std::int32_t tab, const std::vector<std::int32_t>& sources, bool rescan);
  void OutlookOnlyTab(std::int32_t tab, bool rescan);
  void Prune();
  void LogDecisions();
  void EraseAndMark();
  void ResumeFirstScans();

  const TSetupScannersStruct& s_;
  TSetupWorld& w_;
  TSetupResult result_;
  std::set<std::pair<std::int32_t, std::int32_t>> settled_;
};

void TSetupRun::Files() {
  const bool erase = s_.forceFileScan == 2 || s_.rescanFiles;
  if (erase) Erase(kFilesTabId);
  if (erase || s_.forceFileScan == 1) Start(kFilesTabId, kFilesSource);
}

void TSetupRun::Email() {
  const bool rescan = s_.rescanEmail || s_.rescanAttachments;
  if (rescan) {
    Erase(kEmailTabId);
    Erase(kAttachmentTabId);
  }
  for (std::int32_t client = 1; client <= 5; ++client) {
    if (s_.presentClients[static_cast<std::size_t>(client - 1)]) {
      if (rescan) Start(kEmailTabId, client);
      if (s_.firstTimeInstall && !s_.adminInstall) {
        w_.Post(WM_SET_INCREMENTAL_SCAN_TYPE, kAllDb, ScanTypeParam(kIncrementalScanType, client));
        w_.Post(WM_ENABLE_INCREMENTAL_TIMER, kEmailTabId, client);
      }
    } else {
      SetManual(kAllDb, client, s_.firstTimeInstall);
    }
  }
}

void TSetupRun::TabSources(std::int32_t tab, const std::vector<std::int32_t>& sources, bool rescan) {
  const std::int32_t db = DatabaseOfTab(tab);
  const bool contacts = tab == kContactTabId;
  const std::int32_t outlook = contacts ? 6 : 1;
  const std::int32_t lotus = contacts ? 10 : 5;
  const bool outlookInstalled = w_.IsOutlookInstalled();
  const bool lotusLoads = w_.LoadLotusNotes();
  auto available = [&](std::int32_t source) {
    if (source == outlook) return outlookInstalled;
    if (source == lotus) return lotusLoads;
    if (contacts && source == kPortalContacts) return s_.portalUser;
    return false;
  };
  if (rescan) {
    Erase(tab);
    for (std::int32_t source : sources)
      if (available(source)) Start(tab, source);
  }
  if (contacts && w_.HasScanner(db, kPortalContacts)) w_.MoveToFront(db, kPortalContacts);
  for (std::int32_t source : {outlook, lotus}) {
    if (w_.HasScanner(db, source)) {
      w_.MoveToFront(db, source);
    } else {
      w_.MoveCompletedToEnd();
    }
  }
  for (std::int32_t source : sources) {
    if (available(source) || !w_.HasScanner(db, source)) continue;
    w_.MoveToFront(db, source);
    SetManual(db, source, true);
  }
}

void TSetupRun::OutlookOnlyTab(std::int32_t tab, bool rescan) {
  if (!rescan) return;
  Erase(tab);
  if (w_.IsOutlookInstalled()) {
    Start(tab, 1);
    return;
  }
  w_.LogScan(tab, "Outlook not installed");
  SetManual(tab, 1, true);
}

void TSetupRun::Prune() {
  if (s_.pruneAutoScans) {
    std::erase_if(result_.started, [&](std::int64_t entry) {
      const std::int32_t tab = static_cast<std::int32_t>(entry >> 16);
      const std::int32_t source = static_cast<std::int32_t>(entry & 0xFFFF);
      const std::int32_t db = tab >= kFirstUserTabId ? tab : DatabaseOfTab(tab);
      if (!w_.HasScanner(db, source)) return false;
      // An index this set-up erases is built again whatever its scanner was doing.
      if (std::find(result_.erased.begin(), result_.erased.end(), SetupEntry(tab, 0)) != result_.erased.end())
        return false;
      const std::uint8_t state = w_.ScannerState(db, source);
      const bool drop =
          w_.PausedByUser(db, source) || (state == kScanComplete && !w_.HasFullScanMarker(db, source));
      // A source the user stopped or paused stays so.
      if (drop) settled_.insert({db, source});
      return drop;
    });
  }
  if (s_.firstTimeInstall && s_.adminInstall) {
    std::erase_if(result_.started, [&](std::int64_t entry) {
      const std::int32_t tab = static_cast<std::int32_t>(entry >> 16);
      const std::int32_t source = static_cast<std::int32_t>(entry & 0xFFFF);
      return DatabaseOfTab(tab) == kAllDb && tab < kFirstUserTabId && source >= 1 && source <= 13 &&
             s_.manual[static_cast<std::size_t>(source)];
    });
  }
  if (s_.workgroupServer) result_.started.clear();
}

void TSetupRun::LogDecisions() {
  if (result_.erased.empty()) return;
  std::string line = "Erasing DB (";
  for (std::int64_t entry : result_.erased) line += std::to_string(entry >> 16) + ",";
  w_.LogUsage(line + "Startup)");
  const std::pair<const char*, int> values[] = {
      {"isAppointmentsTabEnabled=", s_.calendarTab}, {"isJournalTabEnabled=", s_.journalTab},
      {"isNotesTabEnabled=", s_.notesTab},           {"isTasksTabEnabled=", s_.tasksTab},
      {"firstTimeInstall=", s_.firstTimeInstall},    {"shouldRescanFiles=", s_.rescanFiles},
      {"shouldRescanEmail=", s_.rescanEmail},        {"shouldRescanAttachments=", s_.rescanAttachments},
      {"shouldRescanContacts=", s_.rescanContacts},  {"shouldRescanAppointments=", s_.rescanCalendar},
      {"shouldRescanTasks=", s_.rescanTasks},        {"showRescanMessage=", s_.showRescanMessage},
      {"removeSomeAutoScans=", s_.pruneAutoScans},   {"forceScanFiles=", s_.forceFileScan},
      {"shouldRescanIM=", s_.rescanIM}};
  for (const auto& [name, value] : values) w_.LogUsage(name + std::to_string(value));
}

void TSetupRun::EraseAndMark() {
  if (s_.showRescanMessage) {
    w_.PostNotice();
    result_.noticePosted = true;
  }
  std::set<std::int32_t> erasedDatabases;
  for (std::int64_t entry : result_.erased) {
    const std::int32_t tab = static_cast<std::int32_t>(entry >> 16);
    if (tab < kFirstUserTabId) {
      // Tabs on one database erase it once.
      if (erasedDatabases.insert(DatabaseOfTab(tab)).second) {
        if (!result_.noticePosted && !w_.DatabaseIsEmpty(tab)) {
          w_.PostNotice();
          result_.noticePosted = true;
        }
        w_.EraseTab(tab);
      }
    } else {
      w_.Post(WM_RELOAD_TAB_SEARCH, tab, tab);
    }
    w_.Post(WM_MARK_SCANNED_AT_VERSION, 0, tab);
  }
}

void TSetupRun::ResumeFirstScans() {
  if (s_.workgroupServer) return;
  for (std::int32_t source = 1; source <= 13; ++source) {
    if (!w_.HasScanner(kAllDb, source) || settled_.count({kAllDb, source})) continue;
    if (std::find(result_.started.begin(), result_.started.end(), SetupEntry(OwnerTab(source), source)) !=
        result_.started.end())
      continue;
    const std::uint8_t state = w_.ScannerState(kAllDb, source);
    if (state == kScanScanning) continue;
    if (w_.PausedByUser(kAllDb, source) && s_.stateSaved[static_cast<std::size_t>(source)]) continue;
    if (w_.HasFullScanMarker(kAllDb, source)) {
      if (source == kFilesSource) w_.StartFilesWithProgram();
      continue;
    }
    if (s_.scanTypes[static_cast<std::size_t>(source)] == kManualScanType) continue;
    w_.StartScan(kAllDb, source);
  }
}

TSetupResult TSetupRun::Run() {
  // The other sources of the All database go before the files source.
  for (std::int32_t source = 13; source >= 1; --source)
    if (source != kFilesSource && w_.HasScanner(kAllDb, source)) w_.MoveToFront(kAllDb, source);
  Files();
  Email();
  TabSources(kContactTabId, {6, 7, 8, 9, 10, 12}, s_.rescanContacts);
  if (s_.calendarTab) TabSources(kCalendarTabId, {1, 2}, s_.rescanCalendar);
  if (s_.tasksTab) TabSources(kTasksTabId, {1, 2, 3, 4, 5}, s_.rescanTasks);
  if (s_.notesTab) OutlookOnlyTab(kNotesTabId, s_.rescanNotes);
  if (s_.journalTab) OutlookOnlyTab(kJournalTabId, s_.rescanJournal);
  for (std::int32_t tab : s_.tablesToReload) Erase(tab);
  if (s_.rescanIM) {
    Erase(kIMTabId);
    if (s_.portalUser) Start(kIMTabId, kPortalIM);
  }
  w_.MoveCompletedToEnd();
  Prune();
  LogDecisions();
  EraseAndMark();
  for (std::int64_t entry : result_.started) {
    const std::int32_t tab = static_cast<std::int32_t>(entry >> 16);
    const std::int32_t source = static_cast<std::int32_t>(entry & 0xFFFF);
    const std::int32_t db = tab >= kFirstUserTabId ? tab : DatabaseOfTab(tab);
    if (w_.HasScanner(db, source)) w_.StartScan(db, source);
  }
  ResumeFirstScans();
  return result_;
}

TScannerBase* FindSetupScanner(std::int32_t databaseId, std::int32_t source) {
  TScannerManager* manager = TScannerManager::Instance();
  return manager ? manager->FindScanner(databaseId, source) : nullptr;
}

class TProgramSetupWorld : public TSetupWorld {
 public:
  bool HasScanner(std::int32_t databaseId, std::int32_t source) override {
    return FindSetupScanner(databaseId, source) != nullptr;
  }
  std::uint8_t ScannerState(std::int32_t databaseId, std::int32_t source) override {
    TScannerBase* scanner = FindSetupScanner(databaseId, source);
    return scanner ? scanner->GetState().GetState() : kScanIdle;
  }
  bool HasFullScanMarker(std::int32_t databaseId, std::int32_t source) override {
    TScannerBase* scanner = FindSetupScanner(databaseId, source);
    try {
      return scanner && scanner->GetState().IsFullScanComplete();
    } catch (const std::exception&) {
      return false;  // no database yet: never scanned into
    }
  }
  bool PausedByUser(std::int32_t databaseId, std::int32_t source) override {
    TScannerBase* scanner = FindSetupScanner(databaseId, source);
    return scanner && scanner->GetState().GetState() == kScanPaused && scanner->GetState().GetExplanation().empty();
  }
  bool IsOutlookInstalled() override { return SetupClientLink().isOutlookInstalled && SetupClientLink().isOutlookInstalled(); }
  bool LoadLotusNotes() override { return SetupClientLink().loadLotusNotes && SetupClientLink().loadLotusNotes(); }
  bool DatabaseIsEmpty(std::int32_t tab) override {
    TDBAccessGuard guard;
    TDatabase* database = FindDatabase(DatabaseOfTab(tab));
    return !database || database->ItemCount() == 0;
  }
  void MoveToFront(std::int32_t databaseId, std::int32_t source) override {
    const std::vector<std::int32_t> sources{source};
    if (TScannerManager* manager = TScannerManager::Instance()) manager->MoveToFront(databaseId, &sources);
  }
  void MoveCompletedToEnd() override {
    if (TScannerManager* manager = TScannerManager::Instance()) manager->Reprioritize(nullptr);
  }
  void CompleteScan(std::int32_t databaseId, std::int32_t source) override {
    if (TScannerBase* scanner = FindSetupScanner(databaseId, source)) scanner->CompleteScan();
  }
  void StartScan(std::int32_t databaseId, std::int32_t source) override {
    if (TScannerBase* scanner = FindSetupScanner(databaseId, source)) scanner->StartScan();
  }
  void StartFilesWithProgram() override {
    if (TFileScanner* scanner = FileScanner()) scanner->StartWithProgram();
  }
  void EraseTab(std::int32_t tab) override {
    if (TDatabase* database = FindDatabase(DatabaseOfTab(tab))) database->Erase("Startup");
  }
  void Post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) override {
    PostToDesktopMainWindow(message, static_cast<platform::WPARAM>(wParam), static_cast<platform::LPARAM>(lParam));
  }
  void PostNotice() override { PostQueuedEvent(kRebuiltIndexesEvent); }
  // Written whether or not the usage session is on, as the erases' own lines are.
  void LogUsage(const std::string& line) override { WriteForcedLogLine(line); }
  void LogScan(std::int32_t tab, const std::string& line) override {
    if (tab == kNotesTabId) LogNoteScan(line);
    if (tab == kJournalTabId) LogJournalScan(line);
  }
};

}  // namespace

void SetSetupClientLink(TSetupClientLink link) { SetupClientLinkRef() = std::move(link); }
const TSetupClientLink& SetupClientLink() { return SetupClientLinkRef(); }

TSetupWorld& ProgramSetupWorld() {
  static TProgramSetupWorld world;
  return world;
}

void SetupScannersOnScannerThread(const TSetupScannersStruct& setup) {
  ScanClock().Sleep(1000);
  for (const char* kind : {"Email", "Contact", "Calendar", "Notes", "Journal", "Tasks"}) ReadScanLogDetail(kind);
  // The mail clients are asked here, on the thread their scanners belong to.
  TSetupScannersStruct facts = setup;
  for (std::int32_t client = 1; client <= 5; ++client) {
    try {
      facts.presentClients[static_cast<std::size_t>(client - 1)] = IsClientInstalled(client);
    } catch (const std::exception&) {
      facts.presentClients[static_cast<std::size_t>(client - 1)] = false;
    }
  }
  const TSetupResult result = SetupScanners(facts, ProgramSetupWorld());
  WriteForcedLogLine("Scanners set up: " + std::to_string(result.erased.size()) + " erased, " +
                  std::to_string(result.started.size()) + " started");
}

bool QueueSetupScanners(TSetupScannersStruct setup) {
  try {
    GetScannerVarConduit(true)->QueueScannerThreadEvent(
        TScannerThreadEvent([setup = std::move(setup)] { SetupScannersOnScannerThread(setup); }));
    return true;
  } catch (const std::exception&) {
    return false;  // no conduits: a run without a scanner thread
  }
}

TSetupResult SetupScanners(const TSetupScannersStruct& setup, TSetupWorld& world) {
  return TSetupRun(setup, world).Run();
}

}  // namespace ondo
