#include "scanning/mail/emailscanner.h"

#include <QDateTime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "core/settings/adminini.h"
#include "core/mainwindowhandlers.h"
#include "core/settings/memini.h"
#include "core/settings/productregistry.h"
#include "core/text/sortorder.h"
#include "core/text/textfiles.h"
#include "platform/folders.h"
#include "scanning/mail/attachments.h"
#include "scanning/conduitsettings.h"
#include "scanning/mail/emailbodyextractor.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/varconduit.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/dbaccesslock.h"
#include "store/mail/emailmessage.h"
#include "store/mail/emailpreview.h"
#include "store/itemresults.h"
#include "store/mail/mailsend.h"

namespace ondo {

namespace {

constexpr std::int32_t kAllDb = kAllDatabaseIdValue;

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::int32_t, TEmailScanner*>& Registry() {
  static std::map<std::int32_t, TEmailScanner*> scanners;
  return scanners;
}

std::mutex& SchedulingMutex() {
  static std::mutex mutex;
  return mutex;
}

TEmailScanScheduling& Scheduling() {
  static TEmailScanScheduling scheduling;
  return scheduling;
}

std::string KindKey(std::int32_t kind) {
  if (kind < 1 || kind > 5) throw std::logic_error("BUG: Unknown email client passed to IsClientInstalled");
  return kSourceKindKeys[static_cast<std::size_t>(kind - 1)];
}

// The newest date (field 4) of the source's items; false when it has none.
bool NewestItemDate(const std::string& sourceName, double& date) {
  TDBAccessGuard guard;
  TDatabase* all = FindDatabase(kAllDb);
  if (!all) return false;
  std::shared_ptr<IItemResults> results = all->FindByField(1, sourceName, 0);
  if (!results || results->Count() == 0) return false;
  TSortSpec sort;
  sort.AddKey(4, true);
  std::shared_ptr<IItemList> list = results->Sort(&sort);
  if (!list || list->Count() == 0) return false;
  const std::string text = all->GetFieldText(4, list->ItemAt(0));
  try {
    date = std::stod(text);
  } catch (const std::exception&) {
    date = 0;
  }
  return true;
}

// ---- folder scan times ------------------------------------------------

struct FolderTimes {
  std::unique_ptr<TMemIniFile> ini;
  bool dirty = false;
};

FolderTimes& Times() {
  static FolderTimes times;
  return times;
}

std::string FolderTimesPath() { return platform::JoinPath(StoreDataFolder(), "all-email-inc.ini"); }

TMemIniFile& OpenTimes() {
  FolderTimes& times = Times();
  if (!times.ini) {
    times.ini = std::make_unique<TMemIniFile>();
    std::string text;
    if (ReadWholeFile(FolderTimesPath(), text)) times.ini->Parse(text);
  }
  return *times.ini;
}

}  // namespace

TEmailScanner::TEmailScanner(std::int32_t kind)
    : TProgressScanner(kAllDb, KindKey(kind), kSourceKindNames[static_cast<std::size_t>(kind - 1)],
                       std::string(kSourceKindNames[static_cast<std::size_t>(kind - 1)]) + " Email", 0, kind) {
  std::lock_guard lock(RegistryMutex());
  Registry()[kind] = this;
}

TEmailScanner::~TEmailScanner() {
  std::lock_guard lock(RegistryMutex());
  auto it = Registry().find(GetClientId());
  if (it != Registry().end() && it->second == this) Registry().erase(it);
}

std::string TEmailScanner::FullScanMarkerPath() const {
  return platform::JoinPath(StoreDataFolder(), "all-fullscan-" + GetKeyName() + ".dat");
}

void TEmailScanner::OnScanStart() { ResetScanProgress(); }

void TEmailScanner::OnIndexErased() { ClearEmailFolderScanTimes(); }

// The queued attachments name items of the database as it was.
void TEmailScanner::OnDatabaseReloaded() { ClearAttachmentQueue(); }

void TEmailScanner::OnShutdown() { FlushEmailFolderScanTimes(); }

void TEmailScanner::ResetScanProgress() {
  TProgressScanner::ResetScanProgress();
  const bool requested = GetFullScanRequested();
  if (!requested && ScanNow() - GetState().GetLastFullTime() <= 1.0) return;
  LogEmailScan(requested ? "Forcing full scan at user request" : "Forcing full scan after at least 24 hours", 1);
  std::ofstream marker(FullScanMarkerPath(), std::ios::binary | std::ios::trunc);
  SetFullScanRequested(0);
}

void TEmailScanner::PostSourceCheck() {
  if (!EndReported()) PostToDesktopMainWindow(WM_EMAIL_SOURCE_CHECK, kAllDb, GetClientId());
}

void TEmailScanner::BeginFullScan(bool full) {
  if (full) {
    if (GetClientId() == 5) TProgressScanner::BeginFullScan(true);
    return;
  }
  PostSourceCheck();
  CompleteScan();
}

void TEmailScanner::EndFullScan() {
  if (GetClientId() == 5)
    if (TDatabase* all = FindDatabase(kAllDb)) all->DeleteUnseenByField(this, GetSourceName(), 0);
  PostSourceCheck();
  std::error_code ec;
  std::filesystem::remove(FullScanMarkerPath(), ec);
  // The pass reached its end: the source's full scan is complete and its
  // time recorded (the next pass is full again a day later).
  FinishScan();
}

void TEmailScanner::GetChildLinkFields(std::int32_t& parentLinkField, std::int32_t& childLinkField) {
  parentLinkField = 68;
  childLinkField = 69;
}

TEmailScanner* FindEmailScanner(std::int32_t kind) {
  std::lock_guard lock(RegistryMutex());
  auto it = Registry().find(kind);
  return it == Registry().end() ? nullptr : it->second;
}

bool IsClientInstalled(std::int32_t kind) {
  KindKey(kind);
  TEmailScanner* scanner = FindEmailScanner(kind);
  return scanner && scanner->IsClientInstalled();
}

void SetEmailScanScheduling(TEmailScanScheduling scheduling) {
  std::lock_guard lock(SchedulingMutex());
  Scheduling() = std::move(scheduling);
}

void CheckEmailSourceUse(TEmailScanner& scanner) {
  scanner.SetEndReported();
  if (ReadProductRegString("InitialInstallVersion", "", true).empty()) return;
  TAdminIni* ini = StateIni();
  if (!ini) return;
  const std::string key = scanner.GetSourceName() + "UnusedCheck";
  if (ini->AdminReadBool("General", key, false, true)) return;
  const std::int32_t kind = scanner.GetClientId();
  if (ReadIncrementalScanType(kAllDb, kind) == 1) {
    bool unused = false;
    double newest = 0;
    if (!NewestItemDate(scanner.GetSourceName(), newest)) {
      LogEmailScan("No items found for " + scanner.GetSourceName() + " - setting update frequence to once per day.", 1);
      unused = true;
    } else {
      LogEmailScan("Most recent email for " + scanner.GetSourceName() + ": " +
                       FormatDateTime("yyyy-mm-dd h:nn AM/PM", newest),
                   1);
      unused = ScanNow() - newest > 30.0;
    }
    if (unused) {
      TEmailScanScheduling scheduling;
      {
        std::lock_guard lock(SchedulingMutex());
        scheduling = Scheduling();
      }
      if (scheduling.setIncrementalScanType) scheduling.setIncrementalScanType(kAllDb, 2, kind);
      if (scheduling.setDailyScanTime) scheduling.setDailyScanTime(2, kind, 0.125);
    }
  }
  ini->AdminWriteBool("General", key, true, true);
}

std::string EmailFolderSection(const std::string& folderKey) {
  std::string section;
  section.reserve(folderKey.size());
  for (char c : folderKey) {
    if (c == '[')
      section += '<';
    else if (c == ']')
      section += '>';
    else if (c == '\r')
      section += "%0D";
    else if (c == '\n')
      section += "%0A";
    else
      section += c;
  }
  return section;
}

void SaveEmailFolderScanTime(const std::string& folderKey, std::time_t time) {
  const QDateTime when = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(time));
  OpenTimes().SetValue(EmailFolderSection(folderKey), "DateTime", when.toString(Qt::ISODate).toStdString());
  Times().dirty = true;
}

std::time_t LoadEmailFolderScanTime(const std::string& folderKey) {
  const std::optional<std::string> text = OpenTimes().Value(EmailFolderSection(folderKey), "DateTime");
  if (!text) return 0;
  const QDateTime when = QDateTime::fromString(QString::fromStdString(*text), Qt::ISODate);
  return when.isValid() ? static_cast<std::time_t>(when.toSecsSinceEpoch()) : 0;
}

void SaveEmailFolderStamp(const std::string& folderKey, const std::string& stamp) {
  OpenTimes().SetValue(EmailFolderSection(folderKey), "Stamp", stamp);
  Times().dirty = true;
}

std::string LoadEmailFolderStamp(const std::string& folderKey) {
  return OpenTimes().Value(EmailFolderSection(folderKey), "Stamp").value_or("");
}

void EraseEmailFolderScanTime(const std::string& folderKey) {
  OpenTimes().EraseSection(EmailFolderSection(folderKey));
  Times().dirty = true;
}

void FlushEmailFolderScanTimes() {
  FolderTimes& times = Times();
  if (!times.dirty || !times.ini) return;
  ReplaceFileText(FolderTimesPath(), times.ini->Text());
  times.dirty = false;
}

void ClearEmailFolderScanTimes() {
  if (Times().ini) Times().ini->Clear();
}

void ResetEmailFolderScanTimes() {
  Times().ini.reset();
  Times().dirty = false;
}

void ReloadEmailScanLogLevel() { ReadScanLogDetail("Email"); }

void InstallEmailServices() {
  SetEmailScanLogWriter([](int level, const std::string& line) { LogEmailScan(line, level); });
  SetEmailBodiesStoredHook([] { return GetScannerVarConduit(false)->GetStoreEmailBodies(); });
  AllPreviewWriters writers = CurrentAllPreviewWriters();
  writers.email = [](int32_t row) {
    if (GetScannerVarConduit(false)->GetStoreEmailBodies()) {
      WriteEmailPreviewPage(row, true, "");
    } else {
      std::string html;
      GetEmailBodyHtml(row, false, html);
      WriteEmailPreviewPage(row, false, html);
    }
  };
  SetAllPreviewWriters(std::move(writers));
  SetEmailBodyReader([](int32_t row) {
    std::string html;
    GetEmailBodyHtml(row, false, html);
    return html;
  });
  SetMainWindowHandler(WM_EMAIL_SOURCE_CHECK, [](platform::Msg& msg) {
    if (msg.wParam != static_cast<platform::WPARAM>(kAllDb)) return false;
    if (TEmailScanner* scanner = FindEmailScanner(static_cast<std::int32_t>(msg.lParam))) CheckEmailSourceUse(*scanner);
    return true;
  });
}

}  // namespace ondo
