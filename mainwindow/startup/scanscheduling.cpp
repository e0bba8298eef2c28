#include "mainwindow/startup/scanscheduling.h"

#include "mainwindow/window/closing.h"

#include <QDate>
#include <QLineEdit>
#include <QTimer>
#include <unistd.h>

#include <algorithm>
#include <exception>

#include "core/logs/logupload.h"
#include "core/logs/usagelog.h"
#include "core/mainwindowhandlers.h"
#include "core/processstate.h"
#include "core/startupservices.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/settings/productregistry.h"
#include "core/startmodes.h"
#include "panes/header/headerpanel.h"
#include "panes/options/optionsmodel.h"
#include "panes/options/optionsschedule.h"
#include "platform/registry.h"
#include "scanning/mail/emailscanner.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/files/filetypes.h"
#include "scanning/files/indexedfolders.h"
#include "scanning/scanclock.h"
#include "scanning/scannermanager.h"
#include "scanning/scanschedule.h"
#include "scanning/tabs/tabdatascanner.h"
#include "sources/outlook/pstlist.h"
#include "store/tabs/columnsets.h"
#include "store/tabs/tabfacts.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

constexpr const char* kGeneral = "General";

// The per-user value PrevRunHadStellent against the viewer now: 1 when the
// viewer came (start the files scan), 2 when it went (erase and rescan).
int ForceFileScan() {
  // A window another program started (file-open, embedded) neither erases
  // the index nor records the viewer: only the desktop start compares.
  if (StartMode() == smFileOpen || StartMode() == smEmbedded) return 0;
  const bool usable = ViewerUsable();
  int force = 0;
  try {
    const std::string previous = ReadProductRegString("PrevRunHadStellent", "", true);
    if (!previous.empty()) force = previous != "Yes" ? (usable ? 1 : 0) : (usable ? 0 : 2);
    if (Edition() == kEditionPortal && ReadProductRegString("FilterPackInstalled", "", true) == "Yes") {
      DeleteProductRegValue("FilterPackInstalled", true);
      force = 2;
    }
    WriteProductRegString("PrevRunHadStellent", usable ? "Yes" : "No", true);
  } catch (const std::exception&) {
    // No product key: nothing to compare with, nothing forced.
  }
  return force;
}

}  // namespace

TFormTimers::TFormTimers(bool desktop, QObject* parent) : QObject(parent), desktop_(desktop) {
  daily_ = MakeTimer("DailyScanTimer", 10000);
  priority_ = MakeTimer("ScanPriorityTimer", 1000);
  newDay_ = MakeTimer("NewDayTimer", 10000);
  sendNow_ = MakeTimer("SendNowLog", 3600000);
  searchUsage_ = MakeTimer("SearchUsageLogTimer", 5000);
  modalCheck_ = MakeTimer("ModalCheckTimer", 1000);
  if (!desktop_) return;
  connect(daily_, &QTimer::timeout, this, [this] { DailyScanTimerTimer(); });
  connect(priority_, &QTimer::timeout, this, [this] { ScanPriorityTimerTimer(); });
  connect(newDay_, &QTimer::timeout, this, [this] { NewDayTimerTimer(); });
  connect(sendNow_, &QTimer::timeout, this, [this] { SendNowLogTimer(); });
  today_ = QDate::currentDate().toString(Qt::ISODate).toStdString();
}

QTimer* TFormTimers::MakeTimer(const char* name, int interval) {
  auto* timer = new QTimer(this);
  timer->setObjectName(name);
  timer->setInterval(interval);
  return timer;
}

void TFormTimers::EnableScanTimers(bool on) {
  // The embedded window's call switches off its own timers only; the
  // incremental timers are the desktop window's.
  const bool start = on && desktop_;
  for (QTimer* timer : {newDay_, daily_, priority_, sendNow_, searchUsage_}) {
    if (start) {
      timer->start();
    } else {
      timer->stop();
    }
  }
  if (desktop_) EnableOwnedIncrementalScanTimers(on);
}

void TFormTimers::IdleStep() {
  if (desktop_ && !ProgramClosing()) completion_.Step();
}

void TFormTimers::DailyScanTimerTimer() {
  if (!ProgramClosing()) DailyScanCheck(ScanNow());
}

void TFormTimers::ScanPriorityTimerTimer() {
  if (ProgramClosing()) return;
  TScanPriorityStruct record = CurrentScanPriority();
  if (record.tab >= 0) QueueScanPriority(std::move(record));
}

void TFormTimers::NewDayTimerTimer() {
  const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
  if (today == today_) return;
  today_ = today;
  try {
    LogNewDay();
    UploadUsageLogIfDue(false, false, true);
  } catch (const std::exception&) {
    // The usage log cannot be written now; the next day tries again.
  }
}

void TFormTimers::SendNowLogTimer() {
  // The portal edition's backup upload belongs to the usage statistics,
  // which have no backup log yet.
  if (Edition() == kEditionPortal) return;
  try {
    ondo::SendNowLogTimer();
  } catch (const std::exception&) {
    // No data folder to read: the next tick tries again.
  }
}

TScanPriorityStruct CurrentScanPriority() {
  TScanPriorityStruct record;
  const TabInfoPtr tab = CurrentTabInfo(0);
  if (!tab) return record;
  record.tab = tab->TabId;
  record.databaseId = tab->DatabaseId;
  for (const TColumnInfo& column : tab->Columns) {
    record.columnNames.push_back(column.Caption);
    std::string text;
    if (column.HeaderPanel && column.HeaderPanel->Inner())
      text = column.HeaderPanel->Inner()->Edit()->text().toLower().toStdString();
    record.columnTexts.push_back(std::move(text));
  }
  return record;
}

TSetupScannersStruct BuildSetupScannersStruct() {
  TSetupScannersStruct s;
  s.calendarTab = IsPimTabEnabled(kCalendarTabId);
  s.journalTab = IsPimTabEnabled(kJournalTabId);
  s.notesTab = IsPimTabEnabled(kNotesTabId);
  s.tasksTab = IsPimTabEnabled(kTasksTabId);
  try {
    s.adminInstall = IsAdminInstall();
  } catch (const std::exception&) {
    s.adminInstall = false;
  }
  TScannerManager* manager = TScannerManager::Instance();
  for (std::int32_t source = 1; source <= 13; ++source) {
    s.scanTypes[static_cast<std::size_t>(source)] = GetIncrementalScanType(kAllDatabaseId, source);
    s.stateSaved[static_cast<std::size_t>(source)] = manager && manager->ScanStateSaved(kAllDatabaseId, source);
  }
  if (s.adminInstall) {
    for (std::int32_t source : {11, 1, 2, 3, 4, 5, 6, 10})
      s.manual[static_cast<std::size_t>(source)] = s.scanTypes[static_cast<std::size_t>(source)] == kManualScanType;
  }
  s.rescanFiles = RescanNeededForVersion(kFilesTabId);
  s.rescanEmail = RescanNeededForVersion(kEmailTabId);
  s.rescanAttachments = RescanNeededForVersion(kAttachmentTabId);
  s.rescanContacts = RescanNeededForVersion(kContactTabId);
  s.rescanCalendar = RescanNeededForVersion(kCalendarTabId);
  s.rescanTasks = RescanNeededForVersion(kTasksTabId);
  s.rescanIM = RescanNeededForVersion(kIMTabId);
  s.rescanNotes = RescanNeededForVersion(kNotesTabId);
  s.rescanJournal = RescanNeededForVersion(kJournalTabId);
  s.forceFileScan = ForceFileScan();
  for (const TabInfoPtr& tab : TabTable(0))
    if (tab && tab->IsUserTab() && tab->Kind != kServerSearchTab && TabFileChanged(tab->TabId))
      s.tablesToReload.push_back(tab->TabId);
  s.workgroupServer = Edition() == kEditionWorkgroupServer;
  if (TAdminIni* ini = StateIni()) {
    s.firstTimeInstall = ini->ReadInteger(kGeneral, "EmailClientsChecked", 0) == 0;
    if (s.firstTimeInstall) ini->WriteInteger(kGeneral, "EmailClientsChecked", 1);
    s.showRescanMessage = ini->ReadBool(kGeneral, "ShowRescanMessage", false);
    if (s.showRescanMessage) ini->WriteBool(kGeneral, "ShowRescanMessage", false);
    s.pruneAutoScans = ini->ReadBool(kGeneral, "RemoveSomeAutoScans1", false);
    if (!s.pruneAutoScans) ini->WriteBool(kGeneral, "RemoveSomeAutoScans1", true);
    s.portalUser =
        !ini->AdminReadString(kGeneral, "TellanUserName", "", true, "GeneralTellanOptions", "UserName").empty();
    ini->UpdateFile();
  }
  return s;
}

void SeedAdminSettings() {
  platform::TRegistry registry(platform::KEY_READ);
  if (registry.OpenKeyReadOnly(AdminKeyPath())) return;
  InitIndexedFolders();
  ApplyContentFormats();
  ReapplyUploadUsageSetting();
  MigratePstFileList();
  WriteBackScanSettings();
  FillAdminLocks();
}

void FillScanSchedulingTargets(TWindowMessageTargets& targets) {
  targets.setIncrementalScanType = [](std::int32_t databaseId, std::int32_t type, std::int32_t source) {
    SetIncrementalScanType(databaseId, type, source);
  };
  targets.enableIncrementalScanTimer = [](std::int32_t tab, std::int32_t source) {
    if (tab >= 0 && !ProgramClosing()) EnableIncrementalScanTimer(true, tab, source);
  };
}

void InstallScanScheduling() {
  TScanSchedulingLinks links;
  links.getScanType = [](int databaseId, int source) { return GetIncrementalScanType(databaseId, source); };
  links.setScanType = [](int databaseId, int type, int source) { SetIncrementalScanType(databaseId, type, source); };
  links.getIntervalMs = [](int tab, int source) { return GetIncrementalInterval(tab, source); };
  links.setIntervalMs = [](int tab, int ms, int source) { SetIncrementalInterval(tab, ms, source); };
  links.getDailyTime = [](int tab, int source) { return GetDailyScanTime(tab, source); };
  links.setDailyTime = [](int tab, int source, double time) { SetDailyScanTime(tab, source, time); };
  links.getIntervalStart = [](int tab, int source) -> std::optional<QDateTime> {
    const TDateTime start = GetIncrementalIntervalStart(tab, source);
    if (start == 0) return std::nullopt;
    return FromDateTime(start);
  };
  links.indexingOptionsLocked = [](int databaseId, int source) { return IndexingOptionsLocked(databaseId, source); };
  links.enableIncrementalScanTimer = [](bool on, int tab, int source) { EnableIncrementalScanTimer(on, tab, source); };
  SetScanSchedulingLinks(links);

  TEmailScanScheduling email;
  email.setIncrementalScanType = [](std::int32_t databaseId, std::int32_t type, std::int32_t kind) {
    SetIncrementalScanType(databaseId, type, kind);
  };
  email.setDailyScanTime = [](std::int32_t tab, std::int32_t kind, double dayTime) {
    SetDailyScanTime(tab, kind, dayTime);
  };
  SetEmailScanScheduling(std::move(email));

  TTabScanHooks hooks;
  hooks.markScannedAtVersion = [](int32_t tab) { MarkScannedAtVersion(tab); };
  hooks.rescanNeededForVersion = [](int32_t tab) { return RescanNeededForVersion(tab); };
  hooks.setIncrementalScanType = [](int32_t databaseId, int32_t client, int32_t type) {
    SetIncrementalScanType(databaseId, type, client);
  };
  SetTabScanHooks(std::move(hooks));

}

}  // namespace ondo
