#include "sources/outlook/mapiprofiles.h"

#include <QString>
#include <exception>
#include <filesystem>

#include "core/messages.h"
#include "core/text/translations.h"
#include "scanning/scanlog.h"
#include "sources/outlook/mapierrors.h"
#include "sources/outlook/mapilifecycle.h"
#include "sources/outlook/outlookprobes.h"
#include "sources/outlook/outlooksessions.h"
#include "sources/outlook/pstlist.h"

namespace ondo {

namespace {

using namespace platform;
using namespace platform::mapi;

void Log(const std::string& text) { LogEmailScan(text, 1); }

std::function<HRESULT(IProfAdmin**)>& AdminSource() {
  static std::function<HRESULT(IProfAdmin**)> source;
  return source;
}

HRESULT AdminProfiles(IProfAdmin** admin) {
  return AdminSource() ? AdminSource()(admin) : MAPIAdminProfiles(0, admin);
}

bool IsPstServiceName(const SPropValue& v) {
  if (v.Type() != PT_STRING8) return false;
  const QString name = QString::fromStdString(v.bin);
  return name.compare("MSPST MS", Qt::CaseInsensitive) == 0 || name.compare("MSUPST MS", Qt::CaseInsensitive) == 0;
}

void Warn(const std::string& text) { ShowMessageDialog(text, TMsgDlgType::Warning, mbOK, 0, mrOk, true); }

// What became of a set-up that failed after the file was found.
enum class Failure { KeepPath, DropPath };

// Steps 5 to 8 of the set-up: the profile, its one PST service, the path.
std::optional<Failure> BuildPstProfile(IProfAdmin* admin, const std::string& name, const std::string& path) {
  HRESULT hr = admin->CreateProfile(name, {}, 0, MAPI_DEFAULT_SERVICES);
  if (Failed(hr)) {
    LogMapiError("SetupPSTProfile/CreateProfile", hr, admin);
    return Failure::KeepPath;
  }
  ComPtr<IMsgServiceAdmin> services;
  hr = admin->AdminServices(name, {}, 0, 0, services.ReleaseAndGetAddressOf());
  if (Failed(hr) || !services) {
    LogMapiError("SetupPSTProfile/AdminServices", hr, admin);
    return Failure::KeepPath;
  }
  hr = services->CreateMsgService("MSPST MS", name, 0, 0);
  if (hr == MAPI_E_NOT_FOUND) {
    Log("PST file message service not found");
    Warn(FillPlaceholder(Translate("IDS_1101"), path) + "\n" + Translate("IDS_1102"));
    return Failure::DropPath;
  }
  if (Failed(hr)) {
    LogMapiError("SetupPSTProfile/CreateMsgService", hr, services.Get());
    return Failure::KeepPath;
  }
  ComPtr<IMAPITable> table;
  hr = services->GetMsgServiceTable(0, table.ReleaseAndGetAddressOf());
  if (Failed(hr) || !table) {
    LogMapiError("SetupPSTProfile/GetMsgServiceTable", hr, services.Get());
    return Failure::KeepPath;
  }
  hr = table->SetColumns({PR_SERVICE_UID, PR_SERVICE_NAME}, 0);
  if (Failed(hr)) {
    LogMapiError("SetupPSTProfile/SetColumns", hr, table.Get());
    return Failure::KeepPath;
  }
  ULONG count = 0;
  hr = table->GetRowCount(0, &count);
  if (Failed(hr) || count == 0) {
    LogMapiError("SetupPSTProfile/GetRowCount", hr, table.Get());
    return Failure::KeepPath;
  }
  std::vector<std::string> uids;
  std::string pstUid;
  for (ULONG i = 0; i < count; ++i) {
    SRowSet rows;
    hr = table->QueryRows(1, 0, &rows);
    if (Failed(hr)) {
      LogMapiError("SetupPSTProfile/QueryRows", hr, table.Get());
      return Failure::KeepPath;
    }
    if (rows.empty()) break;
    const SRow& row = rows[0];
    uids.push_back(row.lpProps[0].bin);
    Log("Checking service: " + (row.lpProps[1].Type() == PT_STRING8 ? row.lpProps[1].bin : std::string()));
    if (IsPstServiceName(row.lpProps[1])) pstUid = row.lpProps[0].bin;
  }
  for (const std::string& uid : uids)
    if (uid != pstUid) services->DeleteMsgService(uid);
  if (pstUid.empty()) {
    Log("SetupPSTProfile: PST service not found");
    return Failure::KeepPath;
  }
  hr = services->ConfigureMsgService(pstUid, 0, SERVICE_UI_ALLOWED, {SPropValue::Bytes(PR_PST_PATH, path)});
  if (hr == MAPI_E_NO_ACCESS) {
    Log("SetupPSTProfile/ConfigureMsgService: unable to access PST file");
    Warn("File access is denied. You do not have the permission required to access the file " + path + ".");
    return Failure::DropPath;
  }
  if (Failed(hr)) {
    Log("SetupPSTProfile/ConfigureMsgService: " + MapiErrorText("", hr, services.Get()));
    return Failure::KeepPath;
  }
  return std::nullopt;
}

}  // namespace

bool GetDefaultProfileName(IProfAdmin* admin, std::string& name) {
  name.clear();
  if (!admin) {
    Log("GetDefaultProfileName: no profile admin");
    return false;
  }
  ComPtr<IMAPITable> table;
  if (Failed(admin->GetProfileTable(0, table.ReleaseAndGetAddressOf())) || !table) {
    Log("GetDefaultProfileName: no profile table");
    return false;
  }
  ULONG count = 0;
  if (Failed(table->GetRowCount(0, &count))) {
    Log("GetDefaultProfileName: failed to count profiles");
    return false;
  }
  Log("GetDefaultProfileName: found " + std::to_string(count) + " profiles");
  if (count == 0) return false;
  if (Failed(table->SetColumns({PR_DEFAULT_PROFILE, PR_DISPLAY_NAME}, 0))) {
    Log("GetDefaultProfileName: failed to set columns");
    return false;
  }
  for (ULONG i = 0; i < count && name.empty(); ++i) {
    SRowSet rows;
    if (Failed(table->QueryRows(1, 0, &rows))) {
      Log("GetDefaultProfileName: query rows failed");
      break;
    }
    if (rows.empty()) break;
    const SRow& row = rows[0];
    if (row.lpProps[0].Type() == PT_BOOLEAN && row.lpProps[0].l && row.lpProps[1].Type() == PT_STRING8)
      name = row.lpProps[1].bin;
  }
  Log("GetDefaultProfileName: result = " + name);
  return !name.empty();
}

std::optional<std::vector<std::string>> GetNonDefaultProfileNames() {
  ComPtr<IProfAdmin> admin;
  try {
    const HRESULT hr = AdminProfiles(admin.ReleaseAndGetAddressOf());
    if (Failed(hr) || !admin) {
      LogMapiError("GetNonDefaultProfileNames/MAPIAdminProfiles", hr);
      return std::nullopt;
    }
  } catch (const std::exception&) {
    LogMapiError("GetNonDefaultProfileNames/MAPIAdminProfiles", 0);
    return std::nullopt;
  }
  ComPtr<IMAPITable> table;
  HRESULT hr = admin->GetProfileTable(0, table.ReleaseAndGetAddressOf());
  if (Failed(hr) || !table) {
    LogMapiError("GetNonDefaultProfileNames/GetProfileTable", hr, admin.Get());
    return std::nullopt;
  }
  ULONG count = 0;
  hr = table->GetRowCount(0, &count);
  if (Failed(hr)) {
    LogMapiError("GetNonDefaultProfileNames/GetRowCount", hr, table.Get());
    return std::nullopt;
  }
  hr = table->SetColumns({PR_DEFAULT_PROFILE, PR_DISPLAY_NAME}, 0);
  if (Failed(hr)) {
    LogMapiError("GetNonDefaultProfileNames/SetColumns", hr, table.Get());
    return std::nullopt;
  }
  if (count < 2) return std::nullopt;
  std::vector<std::string> names;
  for (ULONG i = 0; i < count; ++i) {
    SRowSet rows;
    hr = table->QueryRows(1, 0, &rows);
    if (Failed(hr)) {
      LogMapiError("GetNonDefaultProfileNames/QueryRows", hr, table.Get());
      return std::nullopt;
    }
    if (rows.empty()) break;
    const SRow& row = rows[0];
    if (row.lpProps[0].Type() == PT_BOOLEAN && !row.lpProps[0].l && row.lpProps[1].Type() == PT_STRING8) {
      names.push_back(row.lpProps[1].bin);
      Log("Found non-default profile: " + row.lpProps[1].bin);
    }
  }
  return names;
}

bool SetupPSTProfile(const std::string& path) {
  if (!IsOutlookMailSupportOn()) {
    Log("SetupPSTProfile: no profile admin");
    return false;
  }
  ComPtr<IProfAdmin> admin;
  try {
    const HRESULT hr = AdminProfiles(admin.ReleaseAndGetAddressOf());
    if (Failed(hr)) {
      LogMapiError("SetupPSTProfile/MAPIAdminProfiles", hr);
      return false;
    }
  } catch (const std::exception&) {
    Log("SetupPSTProfile/MAPIAdminProfiles: unknown exception");
    return false;
  }
  if (!admin) {
    Log("SetupPSTProfile/MAPIAdminProfiles: no profile admin");
    return false;
  }
  const std::string name = GetPstProfileName(path);
  if (OutlookSessionList().HasProfile(name)) {
    Log("Using stored profile for PST file: " + path);
    return true;
  }
  admin->DeleteProfile(name, 0);
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    Log("SetupPSTProfile: file does not exist: " + path);
    return false;
  }
  const std::optional<Failure> failure = BuildPstProfile(admin.Get(), name, path);
  if (!failure) {
    Log("SetupPSTProfile: created profile for " + path);
    return true;
  }
  admin->DeleteProfile(name, 0);
  if (*failure == Failure::DropPath) RemovePSTFile(path);
  else Log("SetupPSTProfile: keeping " + path + " in the PST list for the next logon");
  return false;
}

bool DeletePstProfile(const std::string& path) {
  const std::string profile = GetPstProfileName(path);
  OutlookStoreList().RemoveProfile(profile);
  OutlookSessionList().Remove(profile);
  ComPtr<IProfAdmin> admin;
  if (Failed(AdminProfiles(admin.ReleaseAndGetAddressOf())) || !admin) return false;
  return Succeeded(admin->DeleteProfile(profile, 0));
}

void RemovePstProfiles() {
  try {
    const std::optional<PstList> list = LoadPstFileList();
    if (!list) return;
    InitializeMAPI();
    if (!IsOutlookMailSupportOn()) return;
    ComPtr<IProfAdmin> admin;
    if (Failed(AdminProfiles(admin.ReleaseAndGetAddressOf())) || !admin) return;
    for (auto it = list->rbegin(); it != list->rend(); ++it) admin->DeleteProfile(GetPstProfileName(*it), 0);
  } catch (...) {
  }
}

void SetProfileAdminSource(std::function<HRESULT(IProfAdmin**)> source) { AdminSource() = std::move(source); }

}  // namespace ondo
