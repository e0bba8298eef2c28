#pragma once
// A report host for tests: its own data folder below the test root, a plain
// log there, a fixed clock, scripted answers for the forms, and everything it
// was asked kept. Settings stay in memory (no settings store is made) and
// product values go to the test's registry.
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/logs/reporthost.h"
#include "core/text/textfiles.h"
#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo::test {

class TestReportHost : public TReportHost {
 public:
  TestReportHost() : folder_(platform::JoinPath(TestRoot(), "ondo-data")) {
    std::filesystem::create_directories(folder_);
    SetReportHost(this);
  }
  ~TestReportHost() override { SetReportHost(nullptr); }

  std::string DataFolder() override { return folder_; }
  // Plain lines in the host's own folder, without the usage log's header.
  void WriteUsageLine(const std::string& line, bool) override {
    std::ofstream(platform::JoinPath(folder_, "usage.log"), std::ios::binary | std::ios::app) << line << "\r\n";
  }
  void LogSessionInfo() override {}
  bool SettingsExist() override { return true; }
  std::string TimestampWithSeconds() override { return "12/27/2026 4:01:40 PM"; }
  std::string LogId() override { return "TEST-LOG-ID"; }
  bool ProgramClosing() override { return closing; }
  bool BetaBuild() override { return beta; }
  double Now() override { return today; }
  void LogSessionStart() override { ++sessionStarts; }
  bool ShowCrashQuery(const std::string& message, std::string& description, std::string& email) override {
    queriedMessages.push_back(message);
    if (!submitQuery) return false;
    description = typedDescription;
    email = typedEmail;
    return true;
  }
  bool ShowNagLogForm(TNagLogForm&, bool& doNotShowAgain) override {
    ++nagFormsShown;
    nagFormThread = std::this_thread::get_id();
    doNotShowAgain = false;
    return nagAnswer;
  }

  std::string File(const std::string& name) const {
    std::string text;
    ReadWholeFile(platform::JoinPath(folder_, name), text);
    return text;
  }
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(platform::JoinPath(folder_, name));
  }
  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(platform::JoinPath(folder_, name), std::ios::binary) << text;
  }

  bool closing = false;
  bool beta = false;
  bool submitQuery = false;
  bool nagAnswer = false;
  double today = 46383;  // 27 December 2026
  int sessionStarts = 0;
  int nagFormsShown = 0;
  std::thread::id nagFormThread;
  std::string typedDescription, typedEmail;
  std::vector<std::string> queriedMessages;

 private:
  std::string folder_;
};

}  // namespace ondo::test
