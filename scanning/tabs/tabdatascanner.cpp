#include "scanning/tabs/tabdatascanner.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QTimer>
#include <charconv>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>

#include "core/settings/adminini.h"
#include "core/logs/assertion.h"
#include "core/filehelpers.h"
#include "core/mainwindowhandlers.h"
#include "core/processstate.h"
#include "core/logs/usagelog.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/scannermanager.h"
#include "scanning/scanschedule.h"
#include "scanning/scantimers.h"
#include "scanning/threadroles.h"
#include "scanning/tabs/usertabs.h"
#include "scanning/varconduit.h"
#include "store/tabs/buffereddatasocket.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/tabs/tabdefinition.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

void LogTabScan(int32_t tabId, const std::string& text) { LogScanKind(TabScanLogKind(tabId), text); }

TTabScanHooks& Hooks() {
  static TTabScanHooks hooks;
  return hooks;
}

void MarkScannedAtVersion(int32_t tabId) {
  if (Hooks().markScannedAtVersion) Hooks().markScannedAtVersion(tabId);
}

// The scanners made for user tabs, by database id. Scanner thread only; never
// freed at exit (the scanner manager may be gone by then).
std::map<int32_t, std::unique_ptr<TTabDataScanner>>& OwnScanners() {
  static auto* scanners = new std::map<int32_t, std::unique_ptr<TTabDataScanner>>;
  return *scanners;
}

// A non-negative decimal integer; 0 for anything else.
int64_t NumberOf(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end && value >= 0 ? value : 0;
}

// What the scan needs of the tab record, read under the tab-table lock.
struct TTabFacts {
  bool exists = false;
  uint8_t kind = kTableTab;
  int32_t uniqueField = -1;
};

TTabFacts FactsOf(int32_t tabId) {
  std::lock_guard guard(TabTableLock());
  const TabInfoPtr tab = LookupTabInfo(0, tabId);
  if (!tab) return {};
  return {true, tab->Kind, tab->UniqueField};
}

// The tab data of the window-0 tab showing the database; null when gone.
TabDataPtr TabDataOfDatabase(int32_t databaseId) {
  std::lock_guard guard(TabTableLock());
  for (const TabInfoPtr& tab : TabTable(0))
    if (tab->DatabaseId == databaseId) return tab->TabData;
  return nullptr;
}

void PostPositions(int32_t tabId, int64_t position, bool lastGood, int32_t lastId) {
  auto values = std::make_unique<TTabDataIniValues>();
  values->TabId = tabId;
  values->Position = position;
  values->LastGood = lastGood;
  values->LastId = lastId;
  if (const platform::HWND window = DesktopMainWindow())
    platform::PostMessage(window, WM_TABDATA_SAVE_POSITION, 0, 0, std::move(values));
}

void SetStatus(TScannerBase& scanner, const std::string& text) {
  if (scanner.GetState().GetStatusText() != text) scanner.GetState().SetStatusText(text);
}

void SetLastIdFromRow(TTabData& data, int32_t uniqueField) {
  if (!data.Source) return;
  const bool has = uniqueField >= 0 && static_cast<size_t>(uniqueField) < data.RowValues.size();
  data.Source->SetLastId(has ? static_cast<int32_t>(NumberOf(data.RowValues[static_cast<size_t>(uniqueField)])) : 0);
}

// The first min(fields, columns) values from the tab-separated text, the rest empty.
void SplitRow(TTabData& data, const std::string& text) {
  size_t from = 0;
  for (std::string& value : data.RowValues) {
    if (from > text.size()) {
      value.clear();
      continue;
    }
    const size_t tab = text.find('\t', from);
    const size_t end = tab == std::string::npos ? text.size() : tab;
    value.assign(text, from, end - from);
    from = end + 1;
  }
}

void StartTabData(const TabDataPtr& data) {
  int32_t count = 0;
  try {
    if (data->DatabaseId >= 0) count = TScannerManager::ScannerCount(data->DatabaseId);
  } catch (const std::exception&) {
    count = 0;  // an id no scanner ever serves
  }
  for (int32_t client = 1; client <= count; ++client) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(kDefaultScanTimerMs);
    const int32_t tag = (data->TabId << 16) + client;
    timer->setProperty(kScanTimerTagProperty, tag);
    QObject::connect(timer.get(), &QTimer::timeout, [tag] {
      try {
        // The scanner may have been made since the last update of this copy.
        SyncVarConduitToUI();
        IncrementalScanTimerTimer(tag);
      } catch (const std::exception&) {
        // No scan state yet: the next tick tries again.
      }
    });
    data->ScanTimers.push_back(std::move(timer));
  }
  TScannerManager* manager = TScannerManager::Instance();
  for (int32_t client = 1; client <= count; ++client) {
    if (TScannerBase* scanner = manager ? manager->FindScanner(data->DatabaseId, client) : nullptr) {
      data->Scanner.store(scanner);
      continue;
    }
    if (data->TabId < kFirstUserTabId) continue;
    const int32_t tabId = data->TabId;
    const bool disable = data->DisableScanner;
    const std::weak_ptr<TTabData> weak = data;
    try {
      GetScannerVarConduit(true)->QueueScannerThreadEvent(TScannerThreadEvent([tabId, disable, client, weak] {
        const TabDataPtr tabData = weak.lock();
        if (!tabData) return;
        const int32_t databaseId = tabData->DatabaseId;
        if (!FactsOf(tabId).exists) return;
        // Made outside the tab-table lock: registering takes the conduit's lock.
        TScannerManager* current = TScannerManager::Instance();
        TScannerBase* scanner = current ? current->FindScanner(databaseId, client) : nullptr;
        if (!scanner) {
          auto made = std::make_unique<TTabDataScanner>(databaseId, disable, client);
          scanner = made.get();
          OwnScanners()[databaseId] = std::move(made);
        }
        tabData->Scanner.store(scanner);
        // The tab's index loads now (its load events then ask for a scan when one is needed).
        TDBAccessGuard guard;
        if (TDatabase* database = FindDatabase(databaseId)) (void)database->IsReady();
      }));
    } catch (const std::exception&) {
      // No conduits (a run without a scanner thread): the tab has no scanner.
    }
  }
}

bool HandleOpen(const platform::Msg& msg) {
  const TabInfoPtr tab = LookupTabInfo(0, static_cast<int32_t>(msg.wParam));
  if (tab && tab->TabData) OpenDataSource(*tab->TabData, *tab);
  return true;
}

bool HandleSavePosition(platform::Msg& msg) {
  if (const auto* values = dynamic_cast<const TTabDataIniValues*>(msg.payload.get())) StoreScanPositions(*values);
  return true;
}

bool HandleContinue(const platform::Msg& msg) {
  EnableTabScanTimer(static_cast<int32_t>(msg.lParam), true);
  return true;
}

}  // namespace

void SetTabScanHooks(TTabScanHooks hooks) { Hooks() = std::move(hooks); }

std::string TabScanSection(int32_t tabId) { return "Tab" + std::to_string(tabId) + "Scan"; }

int64_t ReadScanPosition(int32_t tabId, const char* key) {
  bool ok = false;
  const qlonglong value =
      QString::fromStdString(TabSettings().ReadString(TabScanSection(tabId), key, "0")).trimmed().toLongLong(&ok);
  return ok ? value : 0;
}

// ---- scanners ----

TGenericScanner::TGenericScanner(int32_t databaseId, int32_t client)
    : TScannerBase(databaseId, "Source" + std::to_string(client), "Client" + std::to_string(client),
                   std::to_string(client), 0, client) {
  GetProgress().SetShown(true);
}

void TGenericScanner::OnScanStart() {
  const TabDataPtr data = TabDataOfDatabase(GetDatabaseId());
  // A tab removed meanwhile (its database is freed after it) has nothing to scan.
  if (!data || !RequestOpenSource(*data)) CompleteScan();
}

void TGenericScanner::OnScanIdle(bool& idle) {
  const TabDataPtr data = TabDataOfDatabase(GetDatabaseId());
  if (!data) {
    CompleteScan();
    return;
  }
  if (ScanStep(*data, *this, idle)) {
    FinishScan();
    return;
  }
  std::lock_guard guard(data->Lock);
  // A source that could not be opened (or a tab defined again meanwhile):
  // nothing will come, the scan ends.
  if (!data->Source && !data->OpenRequested) CompleteScan();
}

void TGenericScanner::OnScanStop() {
  if (const TabDataPtr data = TabDataOfDatabase(GetDatabaseId())) CloseDataSource(*data);
}

TTabDataScanner::TTabDataScanner(int32_t databaseId, bool disable, int32_t client)
    : TGenericScanner(databaseId, client) {
  if (disable) Disable();
}

void DestroyTabDataScanner(int32_t databaseId) { OwnScanners().erase(databaseId); }

// ---- opening and closing ----

bool RequestOpenSource(TTabData& data) {
  const TTabFacts facts = FactsOf(data.TabId);
  if (!facts.exists) return false;
  const bool socket = facts.kind == kSocketTab;
  std::error_code error;
  if (!socket && (data.DataFile.empty() || !std::filesystem::exists(data.DataFile, error))) return false;
  if (socket && IsDialUpConnection()) return false;
  std::lock_guard guard(data.Lock);
  const platform::HWND window = DesktopMainWindow();
  if (!window || !platform::PostMessage(window, WM_TABDATA_OPEN, static_cast<platform::WPARAM>(data.TabId), 0))
    return false;
  data.OpenRequested = true;
  return true;
}

void OpenDataSource(TTabData& data, const TTabInfo& tab) {
  bool opened = false;
  bool shrunk = false;
  {
    std::lock_guard guard(data.Lock);
    // An open no pass waits for (its pass stopped, or an earlier message of
    // the request opened the source) would hold the file open outside a pass
    // and switch off the timer that the pass end started again.
    if (!data.OpenRequested) return;
    data.OpenRequested = false;
    if (data.Source) return;  // already open
    try {
      TAdminIni& ini = TabSettings();
      const std::string section = TabScanSection(tab.TabId);
      const bool fromStart = data.ReadFromStart;
      const int64_t byte = fromStart ? 0 : ReadScanPosition(tab.TabId, "byte");
      const auto lastId = fromStart ? 0 : static_cast<int32_t>(ReadScanPosition(tab.TabId, "lastId"));
      std::unique_ptr<TBufferedData> source;
      int64_t size = 0;
      if (tab.Kind == kSocketTab) {
        const int64_t port = NumberOf(QString::fromStdString(data.Port).trimmed().toStdString());
        if (port <= 0 || port > 65535) {
          LogTabScan(tab.TabId, "Tab " + std::to_string(tab.TabId) + ": bad data-source port \"" + data.Port + "\"");
          return;
        }
        auto socket = std::make_unique<TBufferedDataSocket>(data.Location, static_cast<int>(port), ScanTickCount);
        socket->SetLog([id = tab.TabId](const std::string& line) { LogTabScan(id, line); });
        source = std::move(socket);
      } else {
        auto file = std::make_unique<TBufferedDataFile>(data.DataFile);
        size = file->Size();
        if (file->AtEnd()) return;  // empty or unreadable
        // A file shorter than the position read so far was written anew.
        if (size < byte) {
          shrunk = true;
          ini.WriteString(section, "byte", "0");
          ini.WriteString(section, "lastGoodByte", "0");
          ini.WriteString(section, "lastId", "0");
        } else {
          source = std::move(file);
        }
      }
      if (source) {
        source->SetPosition(byte);
        source->SetLastId(lastId);
        data.SavedPosition = byte;
        data.SavedLastId = lastId;
        data.PendingOperation = kReadNextRow;
        data.Source = std::move(source);
        data.ReadFromStart = false;
        StoreFileStamp(data);
        if (tab.Kind == kSocketTab) {
          TDatabase* database = FindDatabase(data.DatabaseId);
          data.RowCounter = (database ? database->LastAddedItem() : -1) + 1;
        } else {
          data.OpenedTotal = static_cast<uint64_t>(size);
        }
        opened = true;
      }
    } catch (const std::exception& error) {
      data.Source.reset();
      LogTabScan(tab.TabId,
                 "Tab " + std::to_string(tab.TabId) + ": the data source could not be opened: " + error.what());
    }
  }
  if (shrunk) {
    LogTabScan(tab.TabId, "Tab " + std::to_string(tab.TabId) + ": the data file is shorter than its position; read anew");
    QueueResetTabData(tab.TabId, true);
  }
  if (opened) EnableTabScanTimer(tab.TabId, false);
}

void CloseDataSource(TTabData& data) {
  std::lock_guard guard(data.Lock);
  data.OpenRequested = false;  // the pass that asked stops: its open comes to nothing
  if (!data.Source) return;
  // A held row was not taken: the position stays before it.
  const bool held = data.PendingOperation != kReadNextRow;
  const int64_t position = held ? data.HeldPosition : data.Source->GetPosition();
  const int32_t lastId = held ? data.HeldLastId : data.Source->LastId();
  data.Source.reset();
  data.Clear();
  data.PendingOperation = kReadNextRow;
  PostPositions(data.TabId, position, false, lastId);
}

void PostScanPositions(TTabData& data, bool fromSource) {
  std::lock_guard guard(data.Lock);
  if (data.Source) {
    PostPositions(data.TabId, fromSource ? data.Source->GetPosition() : data.SavedPosition, true,
                  fromSource ? data.Source->LastId() : data.SavedLastId);
  } else {
    PostPositions(data.TabId, std::max<int64_t>(FileSizeByName(data.DataFile), 0), true, 0);
  }
}

// ---- the scan ----

bool ScanStep(TTabData& data, TScannerBase& scanner, bool& idle) {
  const TTabFacts facts = FactsOf(data.TabId);
  if (!facts.exists) return false;
  std::lock_guard guard(data.Lock);
  if (data.OpenedTotal) {
    scanner.GetProgress().SetOpenEnded(false);
    scanner.GetProgress().SetTotal(*data.OpenedTotal);
    data.OpenedTotal.reset();
  }
  if (!data.Source) return false;
  TBufferedData& source = *data.Source;
  auto* socket = dynamic_cast<TBufferedDataSocket*>(&source);
  const int32_t unique = facts.uniqueField;

  if (data.PendingOperation != kReadNextRow) {
    const int32_t result = data.PendingOperation == kPendingUpdate ? UpdateRow(data, unique) : AddRow(data);
    if (result == 0) {
      data.PendingOperation = kReadNextRow;
      SetLastIdFromRow(data, unique);
    }
    return false;
  }

  bool caughtUp = false;
  std::string text;
  if (!socket && source.GetPosition() == 0) {
    int state = 0;
    source.ReadRow(state, text);  // the captions
  }
  const uint32_t start = ScanTickCount();
  while (ScanTickCount() - start < kScanSliceMs) {
    if (socket && !socket->HasRow()) {
      if (socket->State() == kSourceConnecting) {
        scanner.GetProgress().Reset();
        SetStatus(scanner, kConnectingStatus + socket->NextAttemptText());
      } else if (socket->State() == kSourceWait) {
        caughtUp = true;
        PostToDesktopMainWindow(WM_TABDATA_CONTINUE, 0, data.TabId);
        source.SetPosition(data.SavedPosition);
        source.SetLastId(data.SavedLastId);
        SetStatus(scanner, "");
      }
      idle = true;
      break;
    }
    const int64_t before = source.GetPosition();
    const int32_t lastIdBefore = source.LastId();
    int state = 0;
    source.ReadRow(state, text);
    SetStatus(scanner, "");
    if (text.empty()) {
      if (!source.AtEnd()) break;
      caughtUp = true;
      PostScanPositions(data, true);
      break;
    }
    if (state == kRowExpect) {
      scanner.GetProgress().SetOpenEnded(false);
      scanner.GetProgress().SetTotal(static_cast<uint64_t>(NumberOf(text) + data.RowCounter));
      break;
    }
    data.SavedPosition = source.GetPosition();
    data.SavedLastId = source.LastId();
    SplitRow(data, text);
    bool taken = true;
    if (state == kRowInsert) {
      taken = AddRow(data) == 0;
    } else if (state == kRowDelete) {
      DeleteByUnique(data, unique);
    } else if (state == kRowUpdate) {
      taken = UpdateRow(data, unique) == 0;
    }
    if (!taken) {
      data.PendingOperation = static_cast<uint8_t>(state);
      data.HeldPosition = before;
      data.HeldLastId = lastIdBefore;
      break;
    }
    SetLastIdFromRow(data, unique);
    data.SavedLastId = source.LastId();  // the last id of the row just taken
    if (socket) {
      ++data.RowCounter;
      scanner.GetProgress().SetPosition(static_cast<uint64_t>(data.RowCounter));
    } else {
      scanner.GetProgress().SetPosition(static_cast<uint64_t>(data.SavedPosition));
    }
  }
  return caughtUp;
}

// ---- rows ----

int32_t AddRow(TTabData& data) {
  TDatabase* database = FindDatabase(data.DatabaseId);
  if (!database) return kNotTaken;
  const Writer writer = database->GetWriter();
  if (!writer) return kNotTaken;
  return database->AddItem(writer, data, false);
}

int32_t FindItemByUnique(TTabData& data, int32_t uniqueField) {
  if (uniqueField < 0 || static_cast<size_t>(uniqueField) >= data.RowValues.size()) return -1;
  TDatabase* database = FindDatabase(data.DatabaseId);
  if (!database) return -1;
  const std::shared_ptr<IItemResults> found =
      database->FindByField(1, data.RowValues[static_cast<size_t>(uniqueField)], uniqueField);
  const std::shared_ptr<IItemList> list = found ? found->Sort(nullptr) : nullptr;
  return list && list->Count() > 0 ? list->ItemAt(0) : -1;
}

void DeleteByUnique(TTabData& data, int32_t uniqueField, int32_t replacement) {
  const int32_t item = FindItemByUnique(data, uniqueField);
  if (item < 0) return;
  TDatabase* database = FindDatabase(data.DatabaseId);
  if (!database) return;
  if (const Writer writer = database->GetWriter())
    database->DeleteItem(writer, item, replacement);
  else
    database->QueueDeletion(item);
}

int32_t UpdateRow(TTabData& data, int32_t uniqueField) {
  const int32_t old = FindItemByUnique(data, uniqueField);
  const int32_t result = AddRow(data);
  if (result != 0 || old < 0) return result;
  TDatabase* database = FindDatabase(data.DatabaseId);
  const int32_t added = database ? database->LastAddedItem() : -1;
  if (const Writer writer = database ? database->GetWriter() : Writer())
    database->DeleteItem(writer, old, added);
  else if (database)
    database->QueueDeletion(old);
  return result;
}

// ---- settings ----

void StoreScanPositions(const TTabDataIniValues& values) {
  if (!LookupTabInfo(0, values.TabId)) return;  // removed meanwhile: its section is gone for good
  TAdminIni& ini = TabSettings();
  const std::string section = TabScanSection(values.TabId);
  ini.WriteString(section, "byte", std::to_string(values.Position));
  if (values.LastGood) ini.WriteString(section, "lastGoodByte", std::to_string(values.Position));
  ini.WriteString(section, "lastId", std::to_string(values.LastId));
  ini.UpdateFile();
}

void StoreFileStamp(TTabData& data) {
  const QFileInfo info(QString::fromStdString(data.DataFile));
  if (!data.DataFile.empty() && info.exists()) {
    const QDateTime stamp = info.lastModified().toLocalTime();
    TAdminIni& ini = TabSettings();
    const std::string section = TabScanSection(data.TabId);
    ini.WriteInteger(section, "day", stamp.date().day());
    ini.WriteInteger(section, "mon", stamp.date().month());
    ini.WriteInteger(section, "year", stamp.date().year());
    ini.WriteInteger(section, "hour", stamp.time().hour());
    ini.WriteInteger(section, "min", stamp.time().minute());
  }
  MarkScannedAtVersion(data.TabId);
}

bool TabFileChanged(int32_t tabId) {
  const TabInfoPtr tab = LookupTabInfo(0, tabId);
  if (!tab || tab->Kind == kServerSearchTab || !tab->TabData) return false;
  const QFileInfo info(QString::fromStdString(tab->TabData->DataFile));
  if (tab->TabData->DataFile.empty() || !info.exists()) return false;
  const QDateTime stamp = info.lastModified().toLocalTime();
  TAdminIni& ini = TabSettings();
  const std::string section = TabScanSection(tabId);
  const bool differs = ini.ReadInteger(section, "day", 0) != stamp.date().day() ||
                       ini.ReadInteger(section, "mon", 0) != stamp.date().month() ||
                       ini.ReadInteger(section, "year", 0) != stamp.date().year() ||
                       ini.ReadInteger(section, "hour", 0) != stamp.time().hour() ||
                       ini.ReadInteger(section, "min", 0) != stamp.time().minute();
  return differs || (Hooks().rescanNeededForVersion && Hooks().rescanNeededForVersion(tabId));
}

// ---- timers and reset ----

void EnableTabScanTimer(int32_t tabId, bool on) {
  ONDO_ASSERT(OnMainThread(), "tabdata");
  const TabInfoPtr tab = LookupTabInfo(0, tabId);
  if (!tab || !tab->TabData || tab->TabData->ScanTimers.empty()) return;
  TTabData& data = *tab->TabData;
  QTimer& timer = *data.ScanTimers.front();
  if (timer.isActive() == on) return;
  timer.stop();
  if (!on) return;
  if (tab->Kind == kServerSearchTab) {
    SetGenericScanState(tab->DatabaseId, kGenericScannerClient);
    return;
  }
  bool socketOpen = false;
  {
    std::lock_guard guard(data.Lock);
    socketOpen = tab->Kind == kSocketTab && data.Source;
  }
  if (socketOpen) timer.setInterval(kSocketTimerIntervalMs);
  timer.start();
  if (Hooks().setIncrementalScanType)
    Hooks().setIncrementalScanType(tab->DatabaseId, kGenericScannerClient, kIncrementalScanType);
}

void ResetTabData(TTabData& data) {
  ONDO_ASSERT(OnScannerThread(), "tabdata");
  if (TDatabase* database = FindDatabase(data.DatabaseId)) database->Erase("Reset," + std::to_string(data.TabId));
  MarkScannedAtVersion(data.TabId);
  {
    std::lock_guard guard(data.Lock);
    data.SavedPosition = 0;
    data.SavedLastId = 0;
    data.PendingOperation = kReadNextRow;
    if (data.Source) {
      data.Source->SetPosition(0);
      data.Source->SetLastId(0);
    } else {
      data.ReadFromStart = true;
    }
    PostPositions(data.TabId, 0, false, 0);
  }
  TScannerManager* manager = TScannerManager::Instance();
  if (TScannerBase* scanner = manager ? manager->FindScanner(data.DatabaseId, kGenericScannerClient) : nullptr)
    scanner->GetProgress().Reset();
}

void ResetTabDataById(int32_t tabId, bool restart) {
  TabDataPtr data;
  {
    std::lock_guard guard(TabTableLock());
    if (const TabInfoPtr tab = LookupTabInfo(0, tabId)) data = tab->TabData;
  }
  if (!data) return;
  ResetTabData(*data);
  if (!restart) return;
  TScannerManager* manager = TScannerManager::Instance();
  // A pass under way is begun again: it may belong to a tab data that the
  // redefinition replaced.
  if (TScannerBase* scanner = manager ? manager->FindScanner(data->DatabaseId, kGenericScannerClient) : nullptr)
    scanner->Rescan(false);
}

void QueueResetTabData(int32_t tabId, bool restart) {
  try {
    GetScannerVarConduit(true)->QueueScannerThreadEvent(
        TScannerThreadEvent([tabId, restart] { ResetTabDataById(tabId, restart); }));
  } catch (const std::exception&) {
    // No scanner thread: nothing to reset.
  }
}

void InstallTabDataStore() {
  SetTabDataStarter(StartTabData);
  SetMainWindowHandler(WM_TABDATA_OPEN, HandleOpen);
  SetMainWindowHandler(WM_TABDATA_SAVE_POSITION, HandleSavePosition);
  SetMainWindowHandler(WM_TABDATA_CONTINUE, HandleContinue);
}

std::string TabScanLogKind(int32_t tabId) { return "Tab" + std::to_string(tabId); }

}  // namespace ondo
