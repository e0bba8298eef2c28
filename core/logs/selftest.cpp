/*
 * Runs registered test procedures in the order they were added, logs a line for each result and a
 * summary, and reports failures without stopping at them. The process's runner is made on first
 * use from the stored context. SetSelfTestContext discards that runner together with its tests, so
 * the order is: set the context, add the tests, then call RunSelfTests. One lock keeps runs and
 * context changes apart.
 */
#include "core/logs/selftest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <mutex>

#include "core/logs/crashreport.h"
#include "core/logs/usagelog.h"
#include "platform/eventlog.h"
#include "platform/folders.h"

namespace ondo {
namespace {

SelfTestContext WithStandIns(SelfTestContext c) {
  if (!c.dataFolder) c.dataFolder = [] { return CurrentUsageLogContext().dataFolder(); };
  if (!c.versionText) c.versionText = [] { return CurrentUsageLogContext().versionText(); };
  if (!c.stampNow) c.stampNow = [] { return FormatDateTime("yyyymmddhhnnss", CurrentUsageLogContext().now()); };
  if (!c.reportFailure) {
    c.reportFailure = [](const std::string& title, const std::exception& error) {
      ReportException(title, &error, false);
    };
  }
  return c;
}

// Not recursive: a test must not call RunSelfTests or SetSelfTestContext, because the lock is held
// while it runs.
std::mutex& RunLock() {
  static std::mutex lock;
  return lock;
}
SelfTestContext g_context;
std::unique_ptr<TTestRunner> g_runner;

}  // namespace

TTestRunner::TTestRunner(SelfTestContext context) : context_(WithStandIns(std::move(context))) {}

// Names and procedures share an index across two vectors, so both must grow together.
void TTestRunner::AddTest(const std::string& name, std::function<void()> test) {
  testNames_.push_back(name);
  tests_.push_back(std::move(test));
}

std::string TTestRunner::LogPath() const { return platform::JoinPath(context_.dataFolder(), name_ + ".log"); }

void TTestRunner::Log(const std::string& text) {
  const std::string path = LogPath();
  struct stat st {};
  // The limit is tested before appending: a log of exactly 1048576 bytes still grows, and a larger
  // one is deleted and begun anew. Anything but a regular file is left in place.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kSelfTestLogLimit) {
    ::unlink(path.c_str());
  }
  std::ofstream out(path, std::ios::binary | std::ios::app);
  // A log that cannot be opened loses the line but does not stop the tests.
  if (!out) return;
  if (!text.empty()) out << context_.stampNow() << ": " << text;
  out << "\r\n";
}

bool TTestRunner::Run(int testIndex) {
  Log("Running tests (Version: " + context_.versionText() + ")...");
  int run = 0, passed = 0, failed = 0;
  for (size_t i = 0; i < tests_.size(); ++i) {
    // An index that matches no test runs nothing; the counts stay 0 and the result is true.
    if (testIndex != -1 && static_cast<int>(i) != testIndex) continue;
    ++run;
    try {
      tests_[i]();
      ++passed;
      Log(testNames_[i] + ": pass");
    } catch (const ESelfTestFailure& failure) {
      ++failed;
      context_.reportFailure("Unit test failure (NON CRASH)", failure);
      Log(testNames_[i] + ": fail");
    }
  }
  Log("Tests run: " + std::to_string(run) + "  Tests passed: " + std::to_string(passed) +
      "  Tests failed: " + std::to_string(failed));
  Log();
  return failed == 0;
}

void SetSelfTestContext(SelfTestContext context) {
  std::lock_guard<std::mutex> guard(RunLock());
  g_context = std::move(context);
  g_runner.reset();
}

// Takes no lock itself, since RunSelfTests already holds it when calling here.
TTestRunner& SelfTestRunner() {
  if (!g_runner) g_runner = std::make_unique<TTestRunner>(g_context);
  return *g_runner;
}

bool RunSelfTests(int testIndex) {
  std::lock_guard<std::mutex> guard(RunLock());
  return SelfTestRunner().Run(testIndex);
}

}  // namespace ondo
