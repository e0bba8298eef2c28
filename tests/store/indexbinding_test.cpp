/*
 * Runs a helper program in folders with and without the index library beside it, then reads its
 * exit status, output and the logs to see how binding went. Separate processes are needed because
 * a failed bind ends the process. The last two tests stay in this process and call the listener
 * directly, first against the usage log and then against replaceable sinks. Log and sinks are
 * process-wide state, so these tests put them back before they return.
 */
#include "store/indexbinding.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "core/logs/usagelog.h"
#include "platform/eventlog.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

struct ProbeRun {
  int status = -1;
  std::string output;
};

// Blocks for up to 60 seconds. A probe that crashes gives -1, a value no normal exit status can
// have, so a crash cannot pass for an expected code.
ProbeRun RunProbe(const std::string& program, const QStringList& args) {
  QProcess process;
  process.start(QString::fromStdString(program), args);
  process.waitForFinished(60000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString()};
}

// The probe copied into a folder of its own, with the library beside it or not.
std::string ProbeIn(const std::string& folderName, bool withLibrary) {
  const std::string folder = TestPath(folderName);
  fs::create_directories(folder);
  const std::string probe = platform::JoinPath(folder, "bind_probe");
  fs::copy_file(HelperPath("bind_probe"), probe);
  if (withLibrary) fs::copy_file(BuildPath("lib/ondo/libondolib.so"), platform::JoinPath(folder, kIndexLibraryFileName));
  return probe;
}

std::string UsageLog() { return ReadTestFile(platform::JoinPath(CurrentUsageLogContext().dataFolder(), kUsageLogName)); }

TEST(IndexBindingTest, MissingLibraryTellsTheUserAndEndsWithCode11) {
  const ProbeRun run = RunProbe(ProbeIn("nolib", false), {"session"});
  EXPECT_EQ(run.status, 73);  // code 11 as the system sees it
  // The probe prints "bound" once binding has worked, as the next test shows, so its absence means
  // the process ended before that point.
  EXPECT_EQ(run.output.find("bound"), std::string::npos);
  const std::string events = ReadTestFile(platform::EventLogPath());
  EXPECT_NE(events.find("An error occurred while trying to load libondolib.so."), std::string::npos) << events;
  EXPECT_NE(events.find("Please reinstall"), std::string::npos);
  EXPECT_NE(IndexLibraryFailureText().find("libondolib.so"), std::string::npos);
}

TEST(IndexBindingTest, BoundLibraryLogsThroughTheListenerOnlyInASession) {
  const std::string probe = ProbeIn("withlib", true);
  ProbeRun run = RunProbe(probe, {});
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("bound"), std::string::npos);
  // Without the "session" argument the library is bound just the same, but its statistics line
  // must not reach the usage log.
  const std::string before = UsageLog();
  EXPECT_EQ(before.find("Index 1 (probe)"), std::string::npos) << before;

  run = RunProbe(probe, {"session"});
  ASSERT_EQ(run.status, 0);
  const std::string after = UsageLog();
  EXPECT_NE(after.find("Session Start"), std::string::npos);
  // The library's statistics line, through the listener.
  EXPECT_NE(after.find("Index 1 (probe)"), std::string::npos) << after;
}

TEST(IndexBindingTest, ListenerExpandsTaggedLinesAndKeepsOthers) {
  ResetUsageLogState();
  fs::create_directories(CurrentUsageLogContext().dataFolder());
  auto listener = platform::MakeCom<TEventListener>();
  listener->LogLine("plain before session");
  EXPECT_EQ(UsageLog().find("plain before session"), std::string::npos);
  LogSessionStart();
  EXPECT_EQ(listener->LogLine("plain line"), platform::S_OK);
  EXPECT_EQ(listener->LogLine("[remove]removed %s at %s"), platform::S_OK);
  const std::string log = UsageLog();
  EXPECT_NE(log.find("plain line"), std::string::npos);
  // The bracketed tag is cut off and both %s are filled in, so neither may be left in the log.
  EXPECT_EQ(log.find("[remove]"), std::string::npos);
  EXPECT_EQ(log.find("%s"), std::string::npos);
  EXPECT_NE(log.find("removed "), std::string::npos);
  ResetUsageLogState();
}

TEST(IndexBindingTest, ListenerPassesErrorsAndYieldingToTheirSinks) {
  std::vector<std::string> seen;
  // The three flags are appended as digits: true, false, false becomes "ctx|msg|100". ReportError
  // takes just two flags; the third reaches the sink as false.
  SetIndexListenerSinks({[&](const std::string& c, const std::string& m, bool oor, bool sys, bool last) {
                           seen.push_back(c + "|" + m + "|" + std::to_string(oor) + std::to_string(sys) +
                                          std::to_string(last));
                         },
                         [&](bool on) { seen.push_back(on ? "yield on" : "yield off"); }});
  auto listener = platform::MakeCom<TEventListener>();
  EXPECT_EQ(listener->ReportError("ctx", "msg", true, false), platform::S_OK);
  EXPECT_EQ(listener->YieldingStarted(), platform::S_OK);
  EXPECT_EQ(listener->YieldingEnded(), platform::S_OK);
  // The sinks hold a reference to the local vector, so they must be removed before it goes out of
  // scope.
  SetIndexListenerSinks({});
  EXPECT_EQ(seen, (std::vector<std::string>{"ctx|msg|100", "yield on", "yield off"}));
}

}  // namespace
}  // namespace ondo::test
