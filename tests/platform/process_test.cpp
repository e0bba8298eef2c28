#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QProcess>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/winbus.h"
#include "tests/platform/open_bus_folder.h"
#include "tests/support/test_env.h"

using namespace ondo::platform;

namespace {

std::string ReadFile(const std::string& path) {
  return ondo::test::ReadAll(path);
}

// Runs a shell script with the arguments and returns what it wrote to `out`.
std::string RunScript(const std::string& script, std::vector<std::string> args, const StartOptions& options = {}) {
  const std::string out = JoinPath(ondo::test::TestRoot(), "out.txt");
  std::vector<std::string> all = {"-c", "{ " + script + "; } > '" + out + "'", "sh"};
  all.insert(all.end(), args.begin(), args.end());
  ProcessHandle p = StartProcess("sh", all, options);
  EXPECT_TRUE(p.Valid());
  EXPECT_TRUE(p.Wait(10000));
  EXPECT_EQ(p.ExitCode(), 0);
  return ReadFile(out);
}

}  // namespace

TEST(Process, ArgumentsReachTheProgramUnsplit) {
  const std::vector<std::string> args = {"two words", "quote\"d", "$HOME", "*", "", "semi;colon", "back\\slash"};
  std::string expected;
  for (auto& a : args) expected += "[" + a + "]\n";
  EXPECT_EQ(RunScript("printf '[%s]\\n' \"$@\"", args), expected);
}

TEST(Process, ExitCodesAndFailedStarts) {
  struct Case {
    std::string script;
    int code;
  } cases[] = {{"exit 0", 0}, {"exit 7", 7}, {"exit 255", 255}, {"kill -KILL $$", 128 + SIGKILL}};
  for (const auto& c : cases) {
    ProcessHandle p = StartProcess("/bin/sh", {"-c", c.script});
    ASSERT_TRUE(p.Valid()) << c.script;
    EXPECT_TRUE(p.Wait(10000)) << c.script;
    EXPECT_EQ(p.ExitCode(), c.code) << c.script;
  }
  for (const char* missing : {"/no/such/program", "no-such-program-anywhere"}) {
    std::string error;
    EXPECT_FALSE(StartProcess(missing, {}, {}, &error).Valid()) << missing;
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  StartOptions badFolder;
  badFolder.workingFolder = "/no/such/folder";
  EXPECT_FALSE(StartProcess("/bin/true", {}, badFolder, &error).Valid());
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST(Process, WaitStopsAtItsLimit) {
  ProcessHandle p = StartProcess("/bin/sleep", {"30"});
  ASSERT_TRUE(p.Valid());
  EXPECT_FALSE(p.Wait(50));
  EXPECT_FALSE(p.Finished());
  EXPECT_EQ(p.ExitCode(), -1);
  EXPECT_TRUE(EndProcess(p.Pid(), 2000));
  EXPECT_TRUE(p.Wait(5000));
  EXPECT_EQ(p.ExitCode(), 128 + SIGTERM);
}

TEST(Process, OptionsHiddenIdleAndFolder) {
  StartOptions options;
  options.hidden = true;
  options.idlePriority = true;
  options.workingFolder = ondo::test::TestRoot();
  const std::string out =
      RunScript("nice; readlink /proc/self/fd/2; pwd", {}, options);
  EXPECT_EQ(out, "19\n/dev/null\n" + ondo::test::TestRoot() + "\n");
}

TEST(Process, EndsOnlyProcessesItStartedOrThatArePublished) {
  // Not ours and not published: left alone.
  QProcess other;
  other.start("/bin/sleep", {"30"});
  ASSERT_TRUE(other.waitForStarted());
  const pid_t otherPid = static_cast<pid_t>(other.processId());
  std::string error;
  EXPECT_FALSE(EndProcess(otherPid, 100, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(ProcessAlive(otherPid));
  for (pid_t never : {pid_t(0), pid_t(-1), getpid()}) EXPECT_FALSE(EndProcess(never, 100)) << never;

  // Not started by us, but it publishes a window: it may be ended.
  QProcess peer;
  peer.start(QString::fromStdString(ondo::test::HelperPath("winbus_peer")), {"serve", "end-me"});
  ASSERT_TRUE(peer.waitForStarted());
  const pid_t peerPid = static_cast<pid_t>(peer.processId());
  for (int i = 0; i < 500 && !ProcessHasPublishedWindow(peerPid); ++i) WaitThreadMessage(20);
  ASSERT_TRUE(ProcessHasPublishedWindow(peerPid));
  EXPECT_TRUE(EndProcess(peerPid, 2000, &error)) << error;
  EXPECT_TRUE(peer.waitForFinished(5000));
  other.kill();
  other.waitForFinished(5000);
}

TEST(Process, FactsFromProc) {
  EXPECT_TRUE(ProcessAlive(getpid()));
  EXPECT_EQ(ProcessUid(getpid()), static_cast<long>(getuid()));
  EXPECT_GT(ProcessStartTime(getpid()), 0u);
  ProcessHandle p = StartProcess("/bin/true", {});
  ASSERT_TRUE(p.Wait(10000));
  EXPECT_FALSE(ProcessAlive(p.Pid()));
  EXPECT_EQ(ProcessUid(p.Pid()), -1);
  EXPECT_EQ(ProcessStartTime(p.Pid()), 0u);
}

TEST(Process, AnotherUsersPublishedProcessIsNotEnded) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  ondo::test::OpenBusFolder open;
  if (!ondo::test::NobodyCanReach(ondo::test::HelperPath("winbus_peer"), open.Path())) {
    GTEST_SKIP() << "user nobody cannot reach the helper program or the test folder";
  }
  QStringList args;
  for (const char* a : ondo::test::kNobody) args << a;
  args << QString::fromStdString(ondo::test::HelperPath("winbus_peer")) << "serve" << "nobody's";
  QProcess other;
  other.start("setpriv", args);
  ASSERT_TRUE(other.waitForStarted());
  const pid_t pid = static_cast<pid_t>(other.processId());
  for (int i = 0; i < 500 && !ProcessHasPublishedWindow(pid); ++i) WaitThreadMessage(20);
  ASSERT_TRUE(ProcessHasPublishedWindow(pid));
  EXPECT_EQ(ProcessUid(pid), 65534);
  std::string error;
  EXPECT_FALSE(EndProcess(pid, 100, &error));
  EXPECT_NE(error.find("another user"), std::string::npos) << error;
  EXPECT_TRUE(ProcessAlive(pid));
  other.kill();
  other.waitForFinished(5000);
}
