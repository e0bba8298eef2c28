#include "scanning/conduitsettings.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

#include "core/settings/adminini.h"
#include "scanning/credentials.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/files/filetypes.h"
#include "scanning/files/indexedfolders.h"
#include "store/folderlists.h"
#include "store/scannerkeys.h"

namespace ondo {
namespace {

using W = TScannerVarConduitWrapper;

constexpr const char* kGeneral = "General";
constexpr const char* kDiskView = "DiskView";
constexpr const char* kTellanAdmin = "GeneralTellanOptions";
constexpr const char* kLotusAdmin = "GeneralLotusOptions";
constexpr const char* kFilesAdmin = "GeneralFilesIndexingOptions";
constexpr const char* kNewSizeKey = "MaxContentIndexSizeA";
constexpr const char* kOldSizeKey = "MaxContentIndexSize";
constexpr std::int32_t kOldSizeCap = 31457280;
constexpr std::int32_t kOutlookDatabase = 100;

// The plain switches of the "General" section, kept without administrator
// values.
struct TSwitch {
  const char* key;
  bool (W::*get)() const;
  void (W::*set)(const bool&);
};
const TSwitch kSwitchesBeforeClickType[] = {{"m_autoScroll", &W::GetAutoScroll, &W::SetAutoScroll},
                                            {"HighlightRes", &W::GetHighlightRes, &W::SetHighlightRes},
                                            {"CarryOverSearchTerms", &W::GetCarryOverSearchTerms,
                                             &W::SetCarryOverSearchTerms}};
const TSwitch kSwitchesAfterClickType[] = {
    {"StoreEmailBodies", &W::GetStoreEmailBodies, &W::SetStoreEmailBodies},
    {"IndexBattery", &W::GetIndexBattery, &W::SetIndexBattery},
    {"IndexMinimized", &W::GetIndexMinimized, &W::SetIndexMinimized},
    {"MinimizeToSysTray", &W::GetMinimizeToSysTray, &W::SetMinimizeToSysTray},
    {"m_preserveSearch", &W::GetPreserveSearch, &W::SetPreserveSearch},
    {"m_autoPlayMediaFiles", &W::GetAutoPlayMediaFiles, &W::SetAutoPlayMediaFiles}};
constexpr const char* kClickTypeKey = "CarryOverClickType";

// The public-folder switches, in load and save order, with the source
// whose public-folder options hold their administrator value.
struct TPublicSwitch {
  const char* key;
  std::int32_t databaseId;
  std::int32_t kind;
  bool (W::*get)() const;
  void (W::*set)(const bool&);
  bool (*fallback)(const W&);  // when no value exists anywhere; null: the current value
};
const TPublicSwitch kPublicSwitches[] = {
    {"m_ignoreEmailPublic", 100, 1, &W::GetIgnoreEmailPublic, &W::SetIgnoreEmailPublic,
     [](const W& view) { return !IsOutlookEmailPublicFolderSelected(view); }},
    {"m_ignoreContactsPublic", 100, 6, &W::GetIgnoreContactsPublic, &W::SetIgnoreContactsPublic,
     [](const W& view) { return !IsOutlookContactsPublicFolderSelected(view); }},
    {"m_ignoreAppointmentsPublic", 7, 1, &W::GetIgnoreAppointmentsPublic, &W::SetIgnoreAppointmentsPublic, nullptr},
    {"m_ignoreNotesPublic", 8, 1, &W::GetIgnoreNotesPublic, &W::SetIgnoreNotesPublic, nullptr},
    {"m_ignoreJournalPublic", 9, 1, &W::GetIgnoreJournalPublic, &W::SetIgnoreJournalPublic, nullptr},
    {"m_ignoreTasksPublic", 10, 1, &W::GetIgnoreTasksPublic, &W::SetIgnoreTasksPublic, nullptr}};
constexpr const char* kPublicAdminKey = "IgnorePublicFolders";

std::string IncrementalKey(std::int32_t databaseId, std::int32_t kind, const char* what) {
  return "Incremental" + ScannerSettingKey(databaseId, kind) + what;
}
std::string IndexingOptionsSection(std::int32_t databaseId, std::int32_t kind) {
  return kGeneral + ScannerSettingKey(databaseId, kind) + "IndexingOptions";
}

TAdminIni& Ini() {
  TAdminIni* ini = StateIni();
  if (!ini) throw std::runtime_error("Conduit settings: no settings store");
  return *ini;
}

bool AnyFolderUnderPublicFolders(const W& view, std::int32_t kind) {
  if (view.ScanOrderIndexOf(kOutlookDatabase, kind) >= view.ScanOrderCount()) return false;
  for (const auto& folder : view.GetFolderList(true, kOutlookDatabase, kind, false)) {
    if (folder.find("Public Folders") != std::string::npos) return true;
  }
  return false;
}

// Day numbers as settings date-times, in local time.
QDateTime ToQDateTime(TDateTime value) {
  return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(static_cast<qint64>(std::llround(value * 86400000.0)));
}

void LoadScanState(W& view, std::int32_t databaseId, std::int32_t clientId) {
  TCurScanState state = view.GetCurScanState(databaseId, clientId);
  if (auto list = ReadIncludeFolders(databaseId, clientId)) state.SetIncludeFolders(FolderListText(*list));
  if (auto list = ReadExcludeFolders(databaseId, clientId)) state.SetExcludeFolders(FolderListText(*list));
  if (auto list = ReadIncludeSubFolders(databaseId, clientId)) state.SetIncludeSubFolders(FolderListText(*list));
  if (auto list = ReadExcludeSubFolders(databaseId, clientId)) state.SetExcludeSubFolders(FolderListText(*list));
  state.SetPostponeEnabled(static_cast<std::uint8_t>(ReadIncrementalPostponeEnabled(databaseId, clientId)));
  state.SetPostponeValue(ReadIncrementalPostponeValue(databaseId, clientId));
  state.SetPostponeWaitTime(Ini().AdminReadInteger(kGeneral, "PostponeWaitTime", 20, false) * 1000);
  view.WriteCurScanState(state);
}

}  // namespace

std::string PublicFolderOptionsSection(std::int32_t databaseId, std::int32_t kind) {
  return kGeneral + ScannerSettingKey(databaseId, kind) + "PublicFolderOptions";
}

std::int32_t DefaultPostponeMinutes(std::int32_t kind) {
  if ((kind >= 1 && kind <= 5) || kind == 13) return 30;
  if (kind == 11) return 60;
  return 120;
}

std::int32_t ReadIncrementalPostponeEnabled(std::int32_t databaseId, std::int32_t kind) {
  return Ini().AdminReadInteger(kGeneral, IncrementalKey(databaseId, kind, "PostponeEnabled"), 1, true,
                                IndexingOptionsSection(databaseId, kind), "IncrementalPostponeEnabled");
}

std::int32_t ReadIncrementalPostponeValue(std::int32_t databaseId, std::int32_t kind) {
  const std::int32_t def = DefaultPostponeMinutes(kind);
  const std::int32_t value = Ini().AdminReadInteger(kGeneral, IncrementalKey(databaseId, kind, "PostponeValue"), def,
                                                    true, IndexingOptionsSection(databaseId, kind),
                                                    "IncrementalPostponeValue");
  return value == 0 ? def : value;
}

std::int32_t ReadIncrementalScanType(std::int32_t databaseId, std::int32_t kind) {
  const std::int32_t value = Ini().AdminReadInteger(kGeneral, IncrementalKey(databaseId, kind, "ScanType"), -1, true,
                                                    IndexingOptionsSection(databaseId, kind), "IncrementalScanType");
  if (value != -1) return value;
  return kind == 12 || kind == 13 ? 0 : 1;
}

std::int32_t ReadIncrementalInterval(std::int32_t databaseId, std::int32_t kind, std::int32_t def) {
  const std::int32_t value = Ini().AdminReadInteger(kGeneral, IncrementalKey(databaseId, kind, "Interval"), def, true,
                                                    IndexingOptionsSection(databaseId, kind), "IncrementalInterval");
  return value == 0 ? def : value;
}

void WriteIncrementalPostponeEnabled(std::int32_t databaseId, std::int32_t value, std::int32_t kind) {
  Ini().AdminWriteInteger(kGeneral, IncrementalKey(databaseId, kind, "PostponeEnabled"), value, true,
                          IndexingOptionsSection(databaseId, kind), "IncrementalPostponeEnabled");
  Ini().UpdateFile();
}

void WriteIncrementalPostponeValue(std::int32_t databaseId, std::int32_t value, std::int32_t kind) {
  Ini().AdminWriteInteger(kGeneral, IncrementalKey(databaseId, kind, "PostponeValue"), value, true,
                          IndexingOptionsSection(databaseId, kind), "IncrementalPostponeValue");
  Ini().UpdateFile();
}

void WriteIncrementalScanType(std::int32_t databaseId, std::int32_t value, std::int32_t kind) {
  Ini().AdminWriteInteger(kGeneral, IncrementalKey(databaseId, kind, "ScanType"), value, true,
                          IndexingOptionsSection(databaseId, kind), "IncrementalScanType");
  Ini().UpdateFile();
}

void WriteIncrementalInterval(std::int32_t databaseId, std::int32_t milliseconds, std::int32_t kind) {
  Ini().AdminWriteInteger(kGeneral, IncrementalKey(databaseId, kind, "Interval"), milliseconds, true,
                          IndexingOptionsSection(databaseId, kind), "IncrementalInterval");
  Ini().UpdateFile();
}

bool IsOutlookEmailPublicFolderSelected(const W& view) { return AnyFolderUnderPublicFolders(view, 1); }
bool IsOutlookContactsPublicFolderSelected(const W& view) { return AnyFolderUnderPublicFolders(view, 6); }

void LoadConduitSettings(W& view) {
  TAdminIni& ini = Ini();
  GetContentExtensionList();
  EnsureIndexedFolders(view);

  std::vector<std::pair<std::int32_t, std::int32_t>> keys;
  for (const auto& state : UIVarConduit().scanStates) keys.emplace_back(state->DatabaseId, state->ClientId);
  for (const auto& [databaseId, clientId] : keys) LoadScanState(view, databaseId, clientId);

  for (const auto& s : kSwitchesBeforeClickType) (view.*s.set)(ini.AdminReadBool(kGeneral, s.key, (view.*s.get)(), false));
  view.SetCarryOverClickType(ini.AdminReadInteger(kGeneral, kClickTypeKey, view.GetCarryOverClickType(), false));
  for (const auto& s : kSwitchesAfterClickType) (view.*s.set)(ini.AdminReadBool(kGeneral, s.key, (view.*s.get)(), false));

  for (const auto& s : kPublicSwitches) {
    const std::string adminSection = PublicFolderOptionsSection(s.databaseId, s.kind);
    if (s.fallback && !ini.AdminValueExists(kGeneral, s.key, true, adminSection, kPublicAdminKey)) {
      (view.*s.set)(s.fallback(view));
    } else {
      (view.*s.set)(ini.AdminReadBool(kGeneral, s.key, (view.*s.get)(), true, adminSection, kPublicAdminKey));
    }
  }

  view.SetIndexRecycleBin(static_cast<std::int32_t>(FolderStateFromIni(ini.AdminReadInteger(
      kDiskView, "m_indexRecycleBin", view.GetIndexRecycleBin(), true, kLocalFoldersSection, "RecycleBin.State"))));
  view.SetRealTimeFileScan(ini.AdminReadBool(kDiskView, "m_realTimeFileScan", view.GetRealTimeFileScan(), true,
                                             kLocalFoldersSection, "RealTimeFileScan.State"));
  view.SetEudoraFolder(GetEudoraMailFolder());

  view.SetTellanUserName(ini.AdminReadString(kGeneral, "TellanUserName", "", true, kTellanAdmin, "UserName"));
  view.SetTellanPassword(UnprotectCredential(TCredentialKind::Portal, LoadCredentialLine(TCredentialKind::Portal),
                                             view.GetTellanUserName()));
  view.SetTellanRemember(
      ini.AdminReadBool(kGeneral, "TellanRemember", view.GetTellanRemember(), true, kTellanAdmin, "Save Password"));
  view.SetTellanAutoSignIn(
      ini.AdminReadBool(kGeneral, "TellanAutoSignIn", view.GetTellanAutoSignIn(), true, kTellanAdmin, "Auto Login"));
  view.SetTellanLastSSOTime(0);

  view.SetLotusUserName(ini.AdminReadString(kGeneral, "LotusUserName", "", true, kLotusAdmin, "UserName"));
  view.SetLotusPassword(UnprotectLotusPassword(LoadCredentialLine(TCredentialKind::Notes), view.GetLotusUserName()));
  view.SetLotusAutoSignIn(
      ini.AdminReadBool(kGeneral, "LotusAutoSignIn", view.GetLotusAutoSignIn(), true, kLotusAdmin, "Auto Login"));

  std::string databases;
  for (const auto& name : LotusDbOptionNames()) databases += name + "\n";
  view.SetLotusDatabases(databases);
  view.SetLotusDatabasesEmptied(ini.AdminReadBool(LotusDbOptionsSection(), "isEmpty", false, false));

  if (ini.AdminValueExists(kDiskView, kNewSizeKey, false)) {
    view.SetMaxContentIndexSize(
        ini.AdminReadInteger(kDiskView, kNewSizeKey, view.GetMaxContentIndexSize(), true, kFilesAdmin, kNewSizeKey));
  } else {
    view.SetMaxContentIndexSize(std::min(
        kOldSizeCap,
        ini.AdminReadInteger(kDiskView, kOldSizeKey, view.GetMaxContentIndexSize(), true, kFilesAdmin, kOldSizeKey)));
  }
}

void SaveConduitSettings(W& view) {
  TAdminIni& ini = Ini();
  for (const auto& state : UIVarConduit().scanStates) {
    if (state->Disabled) continue;
    WriteIncrementalPostponeEnabled(state->DatabaseId, state->PostponeEnabled, state->ClientId);
    WriteIncrementalPostponeValue(state->DatabaseId, state->PostponeValue, state->ClientId);
  }

  for (const auto& s : kSwitchesBeforeClickType) ini.AdminWriteBool(kGeneral, s.key, (view.*s.get)(), false);
  ini.AdminWriteInteger(kGeneral, kClickTypeKey, view.GetCarryOverClickType(), false);
  for (const auto& s : kSwitchesAfterClickType) ini.AdminWriteBool(kGeneral, s.key, (view.*s.get)(), false);
  for (const auto& s : kPublicSwitches) {
    ini.AdminWriteBool(kGeneral, s.key, (view.*s.get)(), true, PublicFolderOptionsSection(s.databaseId, s.kind),
                       kPublicAdminKey);
  }
  ini.AdminWriteInteger(kDiskView, "m_indexRecycleBin",
                        FolderStateToIni(static_cast<std::uint32_t>(view.GetIndexRecycleBin())), true,
                        kLocalFoldersSection, "RecycleBin.State");
  ini.AdminWriteBool(kDiskView, "m_realTimeFileScan", view.GetRealTimeFileScan(), true, kLocalFoldersSection,
                     "RealTimeFileScan.State");
  ini.AdminWriteInteger(kDiskView, kNewSizeKey, view.GetMaxContentIndexSize(), true, kFilesAdmin, kNewSizeKey);
  ini.AdminWriteBool(kGeneral, "TellanRemember", view.GetTellanRemember(), true, kTellanAdmin, "Save Password");
  ini.AdminWriteBool(kGeneral, "TellanAutoSignIn", view.GetTellanAutoSignIn(), true, kTellanAdmin, "Auto Login");

  const std::string tellanUser = view.GetTellanUserName();
  ini.AdminWriteString(kGeneral, "TellanUserName", tellanUser, true, kTellanAdmin, "UserName");
  SaveCredentialLine(TCredentialKind::Portal,
                     ProtectCredential(TCredentialKind::Portal,
                                       view.GetTellanRemember() ? view.GetTellanPassword() : std::string(), tellanUser));
  ini.AdminWriteDateTime(kGeneral, "TellanLastSSOTime", ToQDateTime(view.GetTellanLastSSOTime()), true, kTellanAdmin,
                         "Last SSO Time");

  ini.AdminWriteBool(kGeneral, "LotusAutoSignIn", view.GetLotusAutoSignIn(), true, kLotusAdmin, "Auto Login");
  const std::string lotusUser = view.GetLotusUserName();
  ini.AdminWriteString(kGeneral, "LotusUserName", lotusUser, true, kLotusAdmin, "UserName");
  SaveCredentialLine(TCredentialKind::Notes,
                     ProtectLotusPassword(view.GetLotusAutoSignIn() ? view.GetLotusPassword() : std::string(), lotusUser));
  ini.UpdateFile();
}

void LinkConduitSettings(TScanningLinks& links) {
  links.loadSettings = LoadConduitSettings;
  links.saveSettings = SaveConduitSettings;
}

}  // namespace ondo
