/*
 * Checks which program start and exit code a shutdown leads to, and what becomes of the state
 * settings when a worker thread can't be stopped. The first test runs a helper process per case
 * and compares its printed lines. The second works in this process: it stops the workers, shuts
 * down, then looks at the ini file and the StateIni pointer.
 */
#include "core/shutdown.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <fstream>
#include <sstream>

#include "core/settings/adminini.h"
#include "core/workerthreads.h"
#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

// Each case runs in its own process, since the first recorded exit code wins.
TEST(ShutdownTest, RestartAndHandOverDecideStartAndExitCode) {
  struct Case {
    const char* what;
    QStringList args;  // restart, hand-over path, requested, mode, debugger, start ok
    const char* output;
  };
  // Code 4 stands for a restart that started, 12 for a hand-over that started, and 2 for a normal
  // end. A failed start still prints its start line, since the attempt was made, but ends with 2.
  // A debugger rules out both kinds of start.
  const Case cases[] = {
      {"nothing asked", {"0", "-", "0", "normal", "0", "1"}, "code 2\n"},
      {"restart", {"1", "-", "0", "normal", "0", "1"}, "start /opt/ondo/ondo\ncode 4\n"},
      {"restart wins over hand-over", {"1", "/opt/next", "1", "normal", "0", "1"}, "start /opt/ondo/ondo\ncode 4\n"},
      {"restart in embedded mode", {"1", "-", "0", "embedded", "0", "1"}, "start /opt/ondo/ondo embedded 4242\ncode 4\n"},
      {"hand-over", {"0", "/opt/next", "1", "normal", "0", "1"}, "start /opt/next\ncode 12\n"},
      {"hand-over path without request", {"0", "/opt/next", "0", "normal", "0", "1"}, "code 2\n"},
      {"hand-over ignored when embedded", {"0", "/opt/next", "1", "embedded", "0", "1"}, "code 2\n"},
      {"debugger attached", {"1", "/opt/next", "1", "normal", "1", "1"}, "code 2\n"},
      {"failed restart is a normal end", {"1", "-", "0", "normal", "0", "0"}, "start /opt/ondo/ondo\ncode 2\n"},
      {"failed hand-over is a normal end", {"0", "/opt/next", "1", "normal", "0", "0"}, "start /opt/next\ncode 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QProcess probe;
    probe.start(QString::fromStdString(test::HelperPath("shutdown_probe")), c.args);
    ASSERT_TRUE(probe.waitForFinished(10000));
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAllStandardOutput().toStdString(), c.output);
  }
}

// A scanner that never finishes; the search side ends at once.
class TStuckScanner : public TWorkerThreads {
 public:
  void ResumeSearchThread() override {}
  void ResumeScannerThread() override {}
  bool WaitScannerReady(int) override { return true; }
  void SetUIReady() override {}
  bool ScannerTerminateRequested() const override { return terminated_; }
  void TerminateScanner() override { terminated_ = true; }
  // False says that the wait ran out with the scanner still running, which is what makes
  // StopWorkerThreads give it up.
  bool WaitScannerFinished(int) override { return false; }
  void AbandonScanner() override {}
  bool SearchTerminateRequested() const override { return true; }
  void TerminateSearchAndWait() override {}

 private:
  bool terminated_ = false;
};

TEST(ShutdownTest, SettingsAreSavedButKeptWhileAScannerIsLeftRunning) {
  for (const bool stuck : {false, true}) {
    SCOPED_TRACE(stuck ? "scanner left running" : "scanner stopped");
    // Separate files, so text saved in the first round can't satisfy the check in the second.
    const std::string path = platform::JoinPath(test::TestRoot(), stuck ? "stuck.ini" : "stopped.ini");
    auto* ini = new TAdminIni(path);
    ini->WriteString("General", "Kept", "yes");
    SetStateIni(ini);
    if (stuck) SetWorkerThreads(std::make_unique<TStuckScanner>());
    else SetWorkerThreads(MakeStandInWorkerThreads());
    // Whether a scanner was given up is settled here, before ShutdownProgram decides if the
    // settings object may go.
    StopWorkerThreads();
    EXPECT_EQ(WorkerThreadAbandoned(), stuck);
    SetShutdownHooks({[](const std::string&, const std::vector<std::string>&) { return true; }, [] { return false; },
                      [] { return std::string("/opt/ondo/ondo"); }});
    std::unique_ptr<TMainWindowBase> none;
    ShutdownProgram(none);
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_NE(text.str().find("Kept=yes"), std::string::npos);
    // A scanner left running may still use the settings, so the object stays and the test has to
    // free it. Otherwise ShutdownProgram has cleared the pointer, and ini must not be used again.
    EXPECT_EQ(StateIni(), stuck ? ini : nullptr);
    if (stuck) {
      // Cleared first, so that StateIni doesn't point at a deleted object.
      SetStateIni(nullptr);
      delete ini;
    }
    SetWorkerThreads(nullptr);
  }
}

}  // namespace
}  // namespace ondo
