#pragma once
// What crash reports and the usage-log upload need from the rest of the
// program: the usage log, the identity of the build and process, settings,
// the product's registry values and the forms shown to the user. The program
// installs its own host at start; the default one keeps to the data folder
// and the event log, answers forms with their defaults and keeps settings in
// memory, so that reports are written before the rest is up.
#include <map>
#include <mutex>
#include <string>

namespace ondo {

class TNagLogForm;

class TReportHost {
 public:
  virtual ~TReportHost() = default;

  // --- usage log ---
  // One line to "usage.log" (forced lines are written outside a logging
  // session too). The default appends the line to <data folder>/usage.log.
  virtual void WriteUsageLine(const std::string& line, bool forced);
  virtual std::string UsageLogPath();
  virtual std::string LogId() { return std::string(); }
  // The stamp of log lines with seconds: m/dd/yyyy h:nn:ss AM/PM, local time.
  virtual std::string TimestampWithSeconds();
  virtual void LogSessionInfo() {}
  virtual void LogSessionStart() {}

  // --- identity and process state ---
  virtual std::string VersionText();
  virtual std::string ProductName() { return "Ondo"; }
  virtual std::string DataFolder();
  virtual bool PortalFeaturesOn() { return false; }
  virtual bool NoNetBuild() { return false; }
  virtual bool BetaBuild() { return false; }
  virtual bool ServerMode() { return false; }
  virtual bool SearchServerListening() { return false; }
  virtual bool ProgramClosing() { return false; }
  virtual bool IsDialUpConnection() { return false; }
  // The local date and time as a day number (days since 30 December 1899).
  virtual double Now();

  // --- settings ---
  // [Debug] "UserEmail" and [General] "ReportHeapStatusOnCrash".
  virtual std::string UserEmail() { return Setting("Debug", "UserEmail", ""); }
  virtual void SetUserEmail(const std::string& email) { SetSetting("Debug", "UserEmail", email); }
  virtual bool ReportHeapStatusOnCrash() { return Setting("General", "ReportHeapStatusOnCrash", "0") == "1"; }
  // A value of the settings file ("state.ini"); the default keeps them in memory.
  virtual std::string Setting(const std::string& section, const std::string& key, const std::string& fallback);
  virtual void SetSetting(const std::string& section, const std::string& key, const std::string& value);
  virtual bool SettingsExist() { return true; }
  // The administrator's value of a key of "GeneralOptions" (registry only):
  // false when there is none; `locked` when the user may not change it.
  virtual bool AdminBool(const std::string& key, bool& value, bool& locked);
  virtual void SetAdminBool(const std::string& key, bool value);
  // Per-user product values ("UploadUsage", "LastUploaded", ...).
  virtual std::string ProductValue(const std::string& name, const std::string& fallback);
  virtual void SetProductValue(const std::string& name, const std::string& value);

  // --- forms (headless: the default answer) ---
  // The crash query form: true when the user submitted, with the texts typed.
  virtual bool ShowCrashQuery(const std::string& message, std::string& description, std::string& email);
  // The consent form, shown modally; true for "Yes" (the default is "No").
  virtual bool ShowNagLogForm(TNagLogForm& form, bool& doNotShowAgain);
  virtual void ShowOutOfResources(const std::string&, const std::string&) {}

  // --- anonymous statistics of the portal edition ---
  virtual void RotateAnonLog(bool /*sendNow*/) {}
  virtual void UploadAnonCrashLog() {}
  virtual void UploadAnonLogBackup() {}
  virtual void AnonUploadFinished() {}

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> settings_;
  std::map<std::string, std::string> adminValues_;
  std::map<std::string, std::string> productValues_;
};

// The installed host (the default one until SetReportHost). The host must
// outlive its installation; nullptr goes back to the default.
TReportHost& ReportHost();
void SetReportHost(TReportHost* host);

}  // namespace ondo
