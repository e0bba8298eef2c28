#include "core/reporthost.h"

#include <ctime>
#include <fstream>

#include "core/dates.h"
#include "platform/folders.h"

namespace ondo {

namespace {
TReportHost* g_host = nullptr;

std::string SettingKey(const std::string& section, const std::string& key) {
  std::string joined(section);
  joined.push_back('\n');
  joined.append(key);
  return joined;
}

TReportHost& DefaultHost() {
  static TReportHost host;
  return host;
}
}  // namespace

TReportHost& ReportHost() { return g_host ? *g_host : DefaultHost(); }

void SetReportHost(TReportHost* host) { g_host = host; }

std::string TReportHost::DataFolder() { return platform::DataFolderFor("Ondo"); }

std::string TReportHost::UsageLogPath() { return platform::JoinPath(DataFolder(), "usage.log"); }

void TReportHost::WriteUsageLine(const std::string& line, bool /*forced*/) {
  std::lock_guard<std::mutex> guard(mutex_);
  std::ofstream out(UsageLogPath(), std::ios::binary | std::ios::app);
  out << line << "\r\n";
}

std::string TReportHost::TimestampWithSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%d/%02d/%04d %d:%02d:%02d %s", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900, hour12, local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
  return text;
}

std::string TReportHost::VersionText() {
#ifdef ONDO_VERSION_TEXT
  return ONDO_VERSION_TEXT;
#else
  return "0.1.0";
#endif
}

std::string TReportHost::Setting(const std::string& section, const std::string& key, const std::string& fallback) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = settings_.find(SettingKey(section, key));
  return it == settings_.end() ? fallback : it->second;
}

void TReportHost::SetSetting(const std::string& section, const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> guard(mutex_);
  settings_[SettingKey(section, key)] = value;
}

bool TReportHost::AdminBool(const std::string& key, bool& value, bool& locked) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = adminValues_.find(key);
  if (it == adminValues_.end()) return false;
  value = it->second != "0";
  locked = adminValues_.count(SettingKey(key, "locked")) > 0;
  return true;
}

void TReportHost::SetAdminBool(const std::string& key, bool value) {
  std::lock_guard<std::mutex> guard(mutex_);
  adminValues_[key].assign(1, value ? '1' : '0');
}

std::string TReportHost::ProductValue(const std::string& name, const std::string& fallback) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = productValues_.find(name);
  return it == productValues_.end() ? fallback : it->second;
}

void TReportHost::SetProductValue(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> guard(mutex_);
  productValues_[name] = value;
}

bool TReportHost::ShowCrashQuery(const std::string&, std::string&, std::string&) { return false; }

bool TReportHost::ShowNagLogForm(TNagLogForm&, bool& doNotShowAgain) {
  doNotShowAgain = false;
  return false;
}

double TReportHost::Now() { return UnixTimeToLocalDateTime(std::time(nullptr)); }

}  // namespace ondo
