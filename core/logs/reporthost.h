#pragma once
// What crash reports and the usage-log upload need from the rest of the
// program: the usage log, the identity of the build and process, settings,
// the product's registry values and the forms shown to the user. The default
// host is the program itself: the usage log (core/usagelog.h and its
// context), the settings store StateIni(), the product's registry values, the
// build identity and the report forms (headless, their default answers).
// Until the start-up has made the settings store, settings are kept in memory
// so that reports are written before the rest is up. Tests install their own.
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
  // session too), with the log's header and scan counts.
  virtual void WriteUsageLine(const std::string& line, bool forced);
  virtual std::string UsageLogPath();
  virtual std::string LogId();
  // The stamp of log lines with seconds: m/dd/yyyy h:nn:ss AM/PM, local time.
  virtual std::string TimestampWithSeconds();
  virtual void LogSessionInfo();
  virtual void LogSessionStart();

  // --- identity and process state ---
  virtual std::string VersionText();
  virtual std::string ProductName();
  virtual std::string DataFolder();
  virtual bool PortalFeaturesOn();
  virtual bool NoNetBuild();
  virtual bool BetaBuild();
  virtual bool ServerMode();
  virtual bool SearchServerListening();
  // Whether the main window has begun to close (ProgramClosing of the
  // start-up services).
  virtual bool ProgramClosing();
  virtual bool IsDialUpConnection();
  // The local date and time as a day number (days since 30 December 1899).
  virtual double Now();

  // --- settings ---
  // [Debug] "UserEmail" and [General] "ReportHeapStatusOnCrash".
  virtual std::string UserEmail() { return Setting("Debug", "UserEmail", ""); }
  virtual void SetUserEmail(const std::string& email) { SetSetting("Debug", "UserEmail", email); }
  virtual bool ReportHeapStatusOnCrash() { return Setting("General", "ReportHeapStatusOnCrash", "0") == "1"; }
  // A value of the settings file ("state.ini"): through StateIni() on the
  // thread that owns it; before the store exists, and on other threads, from
  // values kept in memory.
  virtual std::string Setting(const std::string& section, const std::string& key, const std::string& fallback);
  virtual void SetSetting(const std::string& section, const std::string& key, const std::string& value);
  // Whether the settings store has been made.
  virtual bool SettingsExist();
  // The administrator's value of a key of "GeneralOptions" (registry only):
  // false when there is none; `locked` when the user may not change it.
  virtual bool AdminBool(const std::string& key, bool& value, bool& locked);
  virtual void SetAdminBool(const std::string& key, bool value);
  // Per-user product values ("UploadUsage", "LastUploaded", ...) in the
  // current user's product key.
  virtual std::string ProductValue(const std::string& name, const std::string& fallback);
  virtual void SetProductValue(const std::string& name, const std::string& value);

  // --- forms (headless: the default answer) ---
  // The crash query form over the top modal window: true when the user
  // submitted, with the texts typed (`email` comes in as the stored one).
  virtual bool ShowCrashQuery(const std::string& message, std::string& description, std::string& email);
  // The consent form, shown modally (in server mode too); true for "Yes"
  // (the default is "No").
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
};

// The installed host (the default one until SetReportHost). The host must
// outlive its installation; nullptr goes back to the default.
TReportHost& ReportHost();
void SetReportHost(TReportHost* host);

// The display of the two report forms. The core has none: until a display is
// installed (core/widgets/reportforms.h, InstallReportForms) each form gives
// its default answer without showing anything.
struct TReportFormDisplay {
  bool (*crashQuery)(const std::string& message, std::string& description, std::string& email) = nullptr;
  bool (*nagLog)(TNagLogForm& form, bool& doNotShowAgain) = nullptr;
};
void SetReportFormDisplay(const TReportFormDisplay& display);

}  // namespace ondo
