#pragma once
// The program's built-in self-tests, run by the "runtests" mode: each test
// is a procedure that passes by returning and fails by raising; results go to
// "unittests.log" in the data folder.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ondo {

// The failure a self-test raises; any other exception passes on.
class ESelfTestFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::int64_t kSelfTestLogLimit = 1048576;

struct SelfTestContext {
  std::function<std::string()> dataFolder;
  std::function<std::string()> versionText;
  std::function<std::string()> stampNow;  // "yyyymmddhhnnss" of the current time
  // Reports a failure without ending the program; by default to the crash
  // handler (ReportException, no upload offered).
  std::function<void(const std::string& title, const std::exception& error)> reportFailure;
};

class TTestRunner {
 public:
  explicit TTestRunner(SelfTestContext context = {});

  const std::string& Name() const { return name_; }
  void AddTest(const std::string& name, std::function<void()> test);
  // Runs every test (index -1) or the one with the index; true when none failed.
  bool Run(int testIndex = -1);
  // Appends one line (an empty one for no text) to the results log.
  void Log(const std::string& text = "");
  std::string LogPath() const;

 private:
  std::string name_ = "unittests";
  std::vector<std::function<void()>> tests_;
  std::vector<std::string> testNames_;
  SelfTestContext context_;
};

// The process's runner (made on first use); tests are added to it before
// RunSelfTests.
TTestRunner& SelfTestRunner();
void SetSelfTestContext(SelfTestContext context);
// Under the run lock: runs the process's runner.
bool RunSelfTests(int testIndex = -1);

}  // namespace ondo
