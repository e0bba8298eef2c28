#include "panes/options/optionsmodel.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/logs/logupload.h"
#include "core/logs/usagelog.h"
#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/settings/productregistry.h"
#include "core/text/translations.h"
#include "platform/folders.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/files/mounts.h"
#include "scanning/varconduit.h"

namespace ondo {

namespace {

constexpr const char* kGeneral = "General";

class TProgramOptionsStore : public TOptionsStore {
 public:
  std::optional<std::string> RegString(const std::string& name) override {
    const std::string missing = "\x01missing";
    std::string value = ReadProductRegString(name, missing, true);
    if (value == missing) return std::nullopt;
    return value;
  }
  void SetRegString(const std::string& name, const std::string& value) override {
    WriteProductRegString(name, value, true);
  }
  std::optional<std::int32_t> RegInteger(const std::string& name) override {
    const std::int32_t a = ReadProductRegInteger(name, 0, true);
    const std::int32_t b = ReadProductRegInteger(name, 1, true);
    if (a != b) return std::nullopt;
    return a;
  }
  void SetRegInteger(const std::string& name, std::int32_t value) override {
    WriteProductRegInteger(name, value, true);
  }
  void DeleteReg(const std::string& name) override { DeleteProductRegValue(name, true); }
  bool IniBool(const std::string& section, const std::string& key, bool def) override {
    return StateIni() ? StateIni()->ReadBool(section, key, def) : def;
  }
  void SetIniBool(const std::string& section, const std::string& key, bool value) override {
    if (StateIni()) StateIni()->WriteBool(section, key, value);
  }
  std::int32_t IniInteger(const std::string& section, const std::string& key, std::int32_t def) override {
    return StateIni() ? StateIni()->ReadInteger(section, key, def) : def;
  }
  void SetIniInteger(const std::string& section, const std::string& key, std::int32_t value) override {
    if (StateIni()) StateIni()->WriteInteger(section, key, value);
  }
};

TOptionsServices& Services() {
  static TOptionsServices services;
  return services;
}

bool YesNo(TOptionsStore& store, const std::string& name, bool def) {
  const auto value = store.RegString(name);
  return value ? *value == "Yes" : def;
}

void SetYesNo(TOptionsStore& store, const std::string& name, bool on) { store.SetRegString(name, on ? "Yes" : "No"); }

bool VersionCheckAllowed() {
  const int edition = Edition();
  return AdminOptionBool("Options", "DoUpgradeCheck", true) && edition != kEditionWorkgroupServer &&
         edition != kEditionWorkgroupClient;
}

// The canonical form of a folder: the longest existing head resolved, the
// rest kept as written.
std::string Canonical(const std::string& path) {
  QString head = QDir::cleanPath(QString::fromStdString(path));
  QString tail;
  while (!head.isEmpty() && !QFileInfo::exists(head)) {
    const int slash = head.lastIndexOf('/');
    if (slash < 0) break;
    tail = head.mid(slash) + tail;
    head = head.left(slash);
  }
  const QString resolved = QFileInfo(head.isEmpty() ? "/" : head).canonicalFilePath();
  return QDir::cleanPath((resolved.isEmpty() ? head : resolved) + tail).toStdString();
}

bool Inside(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  const std::string f = folder.back() == '/' ? folder : folder + "/";
  return path == folder || path.rfind(f, 0) == 0;
}

std::string LoginName() {
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name) return entry->pw_name;
  if (const char* user = std::getenv("USER")) return user;
  return "user";
}

}  // namespace

TOptionsStore& ProgramOptionsStore() {
  static TProgramOptionsStore store;
  return store;
}

void SetOptionsServices(const TOptionsServices& services) { Services() = services; }
const TOptionsServices& OptionsServices() { return Services(); }

TGeneralOptions LoadGeneralOptions(TOptionsStore& store) {
  const auto& services = Services();
  TGeneralOptions o;
  o.loadAtStartup = YesNo(store, "LoadAtStartup", true);
  o.iconInSystemTray = YesNo(store, "IconInSystemTray", false);
  o.showSplashScreen = YesNo(store, "ShowSplashScreen", true);
  o.showBanner = YesNo(store, "ShowBanner", true);
  o.versionCheckEnabled = VersionCheckAllowed();
  o.versionCheck = o.versionCheckEnabled && store.RegInteger("VersionCheck").value_or(0) == 1 &&
                   !store.IniBool("Upgrades", "DisableCheck", false);
  if (o.versionCheck) store.SetIniBool("Upgrades", "DisableCheck", false);
  o.disableHtmlImages = services.allowEmailImages ? !services.allowEmailImages() : false;
  o.uploadUsage = UploadUsageSetting(o.uploadUsageLocked);
  {
    auto view = GetScannerVarConduit(true);
    o.autoPlay = view->GetAutoPlayMediaFiles();
    o.indexMinimized = view->GetIndexMinimized();
    o.indexBattery = view->GetIndexBattery();
    o.storeEmailBodies = view->GetStoreEmailBodies();
    o.highlight = view->GetHighlightRes();
    o.autoScroll = view->GetAutoScroll();
    o.carryOver = view->GetCarryOverSearchTerms();
    o.carryOverClickType = view->GetCarryOverClickType();
  }
  o.memoryMinimize = services.memoryMinimize ? services.memoryMinimize()
                                             : store.IniBool(kGeneral, "MemoryMinimize", false);
  o.memoryMinutes = services.memoryMinutes ? services.memoryMinutes() : store.IniInteger(kGeneral, "MemoryMinutes", 30);
  o.serverPort = services.serverPort ? services.serverPort() : 8118;
  o.serverAllowAccess = services.serverLocal ? !services.serverLocal() : false;
  o.serverPriority = store.RegInteger("ServerProcessPriority").value_or(2);
  return o;
}

void ApplyGeneralOptions(TOptionsStore& store, const TGeneralOptions& before, const TGeneralOptions& now,
                         const TApplyContext& context) {
  const auto& services = Services();
  // Basic Options and the start-up shortcuts.
  SetYesNo(store, "LoadAtStartup", now.loadAtStartup);
  if (services.setStartupShortcut) services.setStartupShortcut(now.loadAtStartup);
  SetYesNo(store, "IconInSystemTray", now.iconInSystemTray);
  if (before.iconInSystemTray && !now.iconInSystemTray && !context.mainWindowVisible && context.openedWhileHidden &&
      services.showAppInTaskbar) {
    services.showAppInTaskbar();
  }
  WriteLogLine("Options systray signal");
  if (services.signalSystray) services.signalSystray();
  if (services.setTrayStartupShortcut) services.setTrayStartupShortcut(now.iconInSystemTray);
  SetYesNo(store, "ShowSplashScreen", now.showSplashScreen);
  // Display, e-mail pictures, usage upload.
  if (context.standardEdition) {
    SetYesNo(store, "ShowBanner", now.showBanner);
    if (services.showLogoImage) services.showLogoImage(now.showBanner);
  }
  if (services.setAllowEmailImages) services.setAllowEmailImages(!now.disableHtmlImages);
  if (context.uploadBoxUsable && now.uploadUsage != before.uploadUsage) {
    SetUploadUsage(now.uploadUsage);
    if (now.uploadUsage) {
      LogSessionStart();
    } else {
      LogSessionEnd();
    }
  }
  // The conduit's settings.
  {
    auto view = GetScannerVarConduit(true);
    view->SetAutoPlayMediaFiles(now.autoPlay);
    view->SetAutoScroll(now.autoScroll);
    view->SetHighlightRes(now.highlight);
    view->SetCarryOverSearchTerms(now.carryOver);
    view->SetCarryOverClickType(now.carryOverClickType);
    view->SetIndexMinimized(now.indexMinimized);
    view->SetIndexBattery(now.indexBattery);
  }
  // The server page, then the priority in every edition.
  if (context.serverPageInUse) {
    if (services.setServerPort && now.serverPort >= 1 && now.serverPort <= 65535) services.setServerPort(now.serverPort);
    if (services.setServerLocal) services.setServerLocal(!now.serverAllowAccess);
  }
  store.SetRegInteger("ServerProcessPriority", now.serverPriority);
  SetProcessPriority(now.serverPriority);
  // Memory.
  if (services.setMemoryMinimize) services.setMemoryMinimize(now.memoryMinimize, now.memoryMinutes);
  store.SetIniBool(kGeneral, "MemoryMinimize", now.memoryMinimize);
  store.SetIniInteger(kGeneral, "MemoryMinutes", now.memoryMinutes);
}

void WriteVersionCheckChoice(TOptionsStore& store, bool checked) {
  if (BetaBuild()) return;
  store.SetRegInteger("VersionCheck", checked ? 1 : 0);
  store.SetIniBool("Upgrades", "DisableCheck", !checked);
}

void ReapplyUploadUsageSetting() {
  bool locked = false;
  SetUploadUsage(UploadUsageSetting(locked));
}

std::optional<int> ParseServerPort(const QString& text) {
  bool ok = false;
  const int port = text.trimmed().toInt(&ok);
  if (!ok || port < 1 || port > 65535) return std::nullopt;
  return port;
}

int NiceForPriority(int level) {
  static const int nice[] = {-10, -5, 0, 10, 19};
  return level >= 0 && level <= 4 ? nice[level] : 0;
}

bool SetProcessPriority(int level) {
  if (level < 0 || level > 4) return false;
  if (setpriority(PRIO_PROCESS, 0, NiceForPriority(level)) == 0) return true;
  WriteLogLine("SetProcessPriority(" + std::to_string(level) + ") refused: " + std::strerror(errno));
  return false;
}

TDataFolderEnvironment ProgramDataFolderEnvironment() {
  TDataFolderEnvironment env;
  env.dataFolder = Identity().dataFolder;
  const std::string userTemp = platform::UserTempFolder();
  if (!userTemp.empty()) env.tempFolders.push_back(userTemp);
  env.tempFolders.push_back(QDir::tempPath().toStdString());
  env.localAppData = platform::DataRoot();
  env.productName = ProductName();
  env.loginName = LoginName();
  env.isNetworkPath = [](const std::string& path) { return IsNetworkMountPath(path); };
  return env;
}

TDataFolderChoice DecideDataFolder(const std::string& chosen, const TDataFolderEnvironment& env) {
  TDataFolderChoice choice;
  if (chosen.empty() || chosen.front() != '/') {
    choice.messageId = "IDS_68";
    return choice;
  }
  std::string folder = Canonical(chosen);
  for (const auto& temp : env.tempFolders) {
    if (Inside(folder, Canonical(temp))) {
      choice.messageId = "IDS_1136";
      return choice;
    }
  }
  if (env.isNetworkPath && env.isNetworkPath(folder)) {
    choice.messageId = "IDS_69";
    return choice;
  }
  if (!Inside(folder, Canonical(env.localAppData))) {
    folder = platform::JoinPath(platform::JoinPath(folder, env.productName), env.loginName);
    QDir().mkpath(QString::fromStdString(folder));
  }
  if (Canonical(folder) == Canonical(env.dataFolder)) {
    choice.kind = TDataFolderChoice::Revert;
    return choice;
  }
  choice.kind = TDataFolderChoice::Move;
  choice.folder = folder;
  return choice;
}

std::string RestartForDataFolderText(const std::string& productName) {
  return Translate("IDS_70") + productName + Translate("IDS_71") + Translate("IDS_72");
}

}  // namespace ondo
