/*
 * Answers the questions of crash reports and the log upload by forwarding them to the program's
 * own services. ReportHost gives the installed host, or a default one made on first use. Ordinary
 * settings go to the settings store on its owning thread and otherwise to a map under a mutex,
 * while administrator and product values bypass that map. The two report forms are reached through
 * function pointers that may be null.
 */
#include "core/logs/reporthost.h"

#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "core/settings/productregistry.h"
#include "core/startupservices.h"
#include "core/logs/usagelog.h"
#include "platform/folders.h"

namespace ondo {

namespace {
TReportHost* g_host = nullptr;
TReportFormDisplay g_formDisplay;

// The line break keeps pairs apart that would otherwise join to the same text: "a" with "bc" and
// "ab" with "c" become different keys.
std::string SettingKey(const std::string& section, const std::string& key) {
  std::string joined(section);
  joined.push_back('\n');
  joined.append(key);
  return joined;
}

constexpr const char kGeneralOptions[] = "GeneralOptions";

// The settings store when the caller may use it: made, and on its thread.
TAdminIni* OwnedStateIni() {
  TAdminIni* ini = StateIni();
  // Null also covers a call from a foreign thread, which sends Setting and SetSetting to the map
  // instead of the store.
  return ini && ini->OnOwningThread() ? ini : nullptr;
}

// The administrator values live in the registry only: any settings object
// reaches them, so a file-less one stands in until the store is made.
TAdminIni& AdminStore() {
  if (TAdminIni* ini = StateIni()) return *ini;
  static TAdminIni registryOnly{std::string()};
  return registryOnly;
}

TReportHost& DefaultHost() {
  static TReportHost host;
  return host;
}
}  // namespace

TReportHost& ReportHost() { return g_host ? *g_host : DefaultHost(); }

// The pointer is kept, not owned; whoever installs a host must reset it here before destroying
// that host.
void SetReportHost(TReportHost* host) { g_host = host; }

std::string TReportHost::DataFolder() { return CurrentUsageLogContext().dataFolder(); }

// Goes through the virtual DataFolder, so a host that overrides just the folder moves this path as
// well.
std::string TReportHost::UsageLogPath() { return platform::JoinPath(DataFolder(), kUsageLogName); }

void TReportHost::WriteUsageLine(const std::string& line, bool forced) { WriteLogLine(line, forced); }

// The ondo:: prefix is needed: inside the class the bare name finds this member, which would then
// call itself without end. The same holds for the other forwards written this way.
std::string TReportHost::LogId() { return ondo::LogId(); }

std::string TReportHost::TimestampWithSeconds() { return TimestampText(false, false); }

void TReportHost::LogSessionInfo() { ondo::LogSessionInfo(); }

void TReportHost::LogSessionStart() { ondo::LogSessionStart(); }

std::string TReportHost::VersionText() { return CurrentUsageLogContext().versionText(); }

std::string TReportHost::ProductName() { return ondo::ProductName(); }

bool TReportHost::PortalFeaturesOn() { return CurrentUsageLogContext().portalFeaturesOn(); }

bool TReportHost::NoNetBuild() { return ondo::NoNetBuild(); }

bool TReportHost::BetaBuild() { return ondo::BetaBuild(); }

bool TReportHost::ServerMode() { return CurrentMessageContext().serverModeSetting(); }

bool TReportHost::SearchServerListening() { return CurrentMessageContext().searchServerListening(); }

bool TReportHost::ProgramClosing() { return ondo::ProgramClosing(); }

bool TReportHost::IsDialUpConnection() { return ondo::IsDialUpConnection(); }

std::string TReportHost::Setting(const std::string& section, const std::string& key, const std::string& fallback) {
  if (TAdminIni* ini = OwnedStateIni()) return ini->ReadString(section, key, fallback);
  std::lock_guard<std::mutex> guard(mutex_);
  // The map holds just what SetSetting put there, so a key never set that way gives the fallback.
  auto it = settings_.find(SettingKey(section, key));
  return it == settings_.end() ? fallback : it->second;
}

void TReportHost::SetSetting(const std::string& section, const std::string& key, const std::string& value) {
  // The return ends the method after the store's write, so a value goes to the store or to the
  // map, not to both.
  if (TAdminIni* ini = OwnedStateIni()) return ini->WriteString(section, key, value);
  std::lock_guard<std::mutex> guard(mutex_);
  settings_[SettingKey(section, key)] = value;
}

bool TReportHost::SettingsExist() { return StateIni() != nullptr; }

bool TReportHost::AdminBool(const std::string& key, bool& value, bool& locked) {
  TAdminIni& admin = AdminStore();
  // Existence is checked before anything is assigned, so on false `value` and `locked` keep what
  // the caller put in them.
  if (!admin.AdminValueExists("", key, true, kGeneralOptions, key)) return false;
  value = admin.AdminReadBool("", key, true, true, kGeneralOptions, key);
  locked = admin.AdminSectionReadOnly("", true, kGeneralOptions);
  return true;
}

void TReportHost::SetAdminBool(const std::string& key, bool value) {
  AdminStore().AdminWriteBool("", key, value, true, kGeneralOptions, key);
}

std::string TReportHost::ProductValue(const std::string& name, const std::string& fallback) {
  return ReadProductRegString(name, fallback, true);
}

void TReportHost::SetProductValue(const std::string& name, const std::string& value) {
  WriteProductRegString(name, value, true);
}

bool TReportHost::ShowCrashQuery(const std::string& message, std::string& description, std::string& email) {
  // Without an installed display the null test ends the expression: the answer is false and both
  // texts stay as they came in.
  return g_formDisplay.crashQuery && g_formDisplay.crashQuery(message, description, email);
}

bool TReportHost::ShowNagLogForm(TNagLogForm& form, bool& doNotShowAgain) {
  // Cleared before the display is tried, so the flag has a defined value even when no form is
  // shown.
  doNotShowAgain = false;
  return g_formDisplay.nagLog && g_formDisplay.nagLog(form, doNotShowAgain);
}

// The struct is copied, so the caller's may go away; passing a default-made one removes both forms
// again.
void SetReportFormDisplay(const TReportFormDisplay& display) { g_formDisplay = display; }

double TReportHost::Now() { return CurrentUsageLogContext().now(); }

}  // namespace ondo
