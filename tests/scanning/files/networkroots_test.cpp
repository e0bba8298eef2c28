/*
 * Checks how answers about network roots are obtained, kept and asked for again. The fixture gives
 * the monitor a probe that counts its calls and returns whatever the test has set, plus a simple
 * rule for finding roots, while a manual clock decides when an answer is too old. The other tests
 * use a probe blocked on a promise, the timed probe on a real folder, and the monitor's default
 * root lookup over a written mount table.
 */
#include "scanning/files/networkroots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "platform/folders.h"
#include "scanning/files/mounts.h"
#include "scanning/scanclock.h"
#include "tests/scanning/filesource_fixture.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

// The manual clock counts in days, so adding 5.1 * kSecond moves it by 5.1 seconds.
constexpr TDateTime kSecond = 1.0 / 86400.0;

class NetworkRootsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetScanClock(&clock_); }
  void TearDown() override { SetScanClock(nullptr); }

  static std::string RootOf(const std::string& path) {
    // The search starts behind the five characters of "/net/": "/net/a/docs" gives "/net/a", and
    // "/net/a" has no further slash, so substr returns it whole.
    return path.rfind("/net/", 0) == 0 ? path.substr(0, path.find('/', 5)) : std::string();
  }

  TManualScanClock clock_{0, 45000.0};
  // Atomic because a probe can run while the test thread goes on.
  std::atomic<int> answer_{kRootReachable};
  std::atomic<int> probes_{0};
  // Declared last and so destroyed first, while the members its probe uses still exist.
  TNetworkRootMonitor monitor_{[this](const std::string&) {
                                 ++probes_;
                                 return answer_.load();
                               },
                               RootOf};
};

TEST_F(NetworkRootsTest, StatesAndRetryTimes) {
  EXPECT_EQ(monitor_.Query("/home/me/file"), kRootNone);
  EXPECT_EQ(monitor_.Query("/net/a/docs"), kRootProbePending);
  EXPECT_TRUE(monitor_.Wait("/net/a/other/path", 50));  // the same root, one probe
  EXPECT_EQ(probes_.load(), 1);
  answer_ = kRootUnreachable;
  clock_.SetNow(45000.0 + 4.9 * kSecond);
  EXPECT_EQ(monitor_.Query("/net/a"), kRootReachable);  // kept for 5 seconds
  clock_.SetNow(45000.0 + 5.1 * kSecond);
  EXPECT_FALSE(monitor_.Wait("/net/a", 50));
  EXPECT_EQ(monitor_.Query("/net/a"), kRootUnreachable);
  EXPECT_EQ(probes_.load(), 2);
  clock_.SetNow(clock_.Now() + 119 * kSecond);
  EXPECT_EQ(monitor_.Query("/net/a"), kRootUnreachable);  // kept for 2 minutes
  answer_ = kRootReachable;
  // Only 119 of the 120 seconds have passed, so without the reset the unreachable answer would
  // still stand.
  monitor_.Reset("/net/a/x");
  EXPECT_TRUE(monitor_.Wait("/net/a", 50));  // probed again at once after a reset
  EXPECT_EQ(probes_.load(), 3);
  monitor_.Reset("/net/unknown");  // no effect on a root never asked about
  EXPECT_EQ(monitor_.Query("/net/b"), kRootProbePending);
}

TEST_F(NetworkRootsTest, WaitGivesUpAfterItsRounds) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  TNetworkRootMonitor slow([released](const std::string&) {
    released.wait();
    return kRootReachable;
  }, RootOf);
  EXPECT_FALSE(slow.Wait("/net/slow/x", 0));
  EXPECT_FALSE(slow.Wait("/net/slow/x", 2));
  // Giving up a wait does not end the probe: the root stays pending until the release below lets
  // it answer.
  EXPECT_EQ(slow.Query("/net/slow"), kRootProbePending);
  release.set_value();
  EXPECT_TRUE(slow.Wait("/net/slow", 50));
}

TEST(NetworkProbeTest, AHungLookCountsUnreachableAndIsNotRepeated) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> looks{0};
  auto hanging = [&looks, released](const std::string&) {
    ++looks;
    released.wait();
    return true;
  };
  const std::string folder = test::TestRoot();
  EXPECT_EQ(ProbeWithTimeout(folder, 10, hanging), kRootUnreachable);
  EXPECT_EQ(ProbeWithTimeout(folder, 10, hanging), kRootUnreachable);
  // The second call reported unreachable without starting a look of its own.
  EXPECT_EQ(looks.load(), 1);
  release.set_value();
  int state = kRootUnreachable;
  // Real time, since the released look returns on its own schedule; the limit keeps a failure from
  // looping forever.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (state != kRootReachable && std::chrono::steady_clock::now() < until) {
    state = ProbeWithTimeout(folder, 1000, FolderAnswers);  // unreachable until the hung look has come back
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(state, kRootReachable);
  EXPECT_EQ(ProbeWithTimeout(folder + "/missing", 1000, FolderAnswers), kRootUnreachable);
}

TEST(NetworkRootOfTest, TheDeepestNetworkMountHoldsThePath) {
  const std::string table = platform::JoinPath(test::TestRoot(), "mountinfo");
  // The temporary stream closes at the end of this statement, so the table is complete before its
  // path is set.
  std::ofstream(table) << test::kMountTableFixture;
  SetMountTablePath(table);
  TNetworkRootMonitor monitor([](const std::string&) { return kRootReachable; });
  EXPECT_EQ(monitor.RootOf("/mnt/share/docs/a.txt"), "/mnt/share");
  EXPECT_EQ(monitor.RootOf("/mnt/share"), "/mnt/share");
  EXPECT_EQ(monitor.RootOf("/mnt/ssh box/x/"), "/mnt/ssh box");
  EXPECT_EQ(monitor.RootOf("/mnt/share/local/a.txt"), "");  // a local disk mounted inside the share
  // Shares the leading characters of "/mnt/share" but is a different folder, so whole path
  // components must match.
  EXPECT_EQ(monitor.RootOf("/mnt/shared/a.txt"), "");
  EXPECT_EQ(monitor.Query("/home/me/a.txt"), kRootNone);
  SetMountTablePath("");
}

}  // namespace
}  // namespace ondo
