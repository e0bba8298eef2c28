// The scanner thread's priority steps, a refused return logged once, the
// server edition untouched.
#include "mainwindow/window/scannerpriority.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace ondo {
namespace {

TEST(ScannerPriorityTest, StepsMoveOnlyWhereAllowed) {
  std::vector<int> set;
  std::vector<std::string> logged;
  bool allowRaise = true;
  TScannerPriority priority(
      [&](int value) {
        // Stands in for a system that lets a thread become nicer but refuses the way back. Refused
        // values are not recorded in set.
        if (value < 10 && !allowRaise) return false;
        set.push_back(value);
        return true;
      },
      [&](const std::string& line) { logged.push_back(line); });
  priority.Apply(TPriorityStep::Background, false, false);
  EXPECT_TRUE(set.empty()) << "the switch is off";
  priority.Apply(TPriorityStep::Background, true, true);
  EXPECT_TRUE(set.empty()) << "the server edition";
  priority.Apply(TPriorityStep::Background, true, false);
  priority.Apply(TPriorityStep::Background, true, false);
  priority.Apply(TPriorityStep::Foreground, true, false);
  // The second Background changed nothing, so 10 appears once, followed by 0 for Foreground.
  EXPECT_EQ(set, (std::vector<int>{10, 0}));
  priority.Apply(TPriorityStep::Background, true, false);
  allowRaise = false;
  priority.Apply(TPriorityStep::Foreground, true, false);
  priority.Apply(TPriorityStep::Foreground, true, false);
  // After a refusal the object must go on reporting the value really in force, 10, not the 0 it
  // asked for.
  EXPECT_EQ(priority.Nice(), 10);
  EXPECT_EQ(logged.size(), 1u) << "the refusal is logged once";
}

// On Linux a nice value belongs to a thread, so the worker's id can be changed without touching
// the caller.
TEST(ScannerPriorityTest, ANiceValueLandsOnTheGivenThreadOnly) {
  long tid = 0;
  bool done = false;
  int niceSeen = 0;
  std::mutex m;
  std::condition_variable cv;
  std::thread worker([&] {
    std::unique_lock lock(m);
    tid = ::gettid();
    cv.notify_all();
    // Keeps the worker alive until its value has been set; the wait gives up the mutex so that the
    // main thread can read tid.
    cv.wait(lock, [&] { return done; });
    // Id 0 means the calling thread, so this reads the worker's own value.
    niceSeen = getpriority(PRIO_PROCESS, 0);
  });
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return tid != 0; });
  }
  const int before = getpriority(PRIO_PROCESS, 0);
  // Capped at 19, the top of the nice range. Raising the value needs no privilege.
  EXPECT_TRUE(SetThreadNice(tid, before + 10 > 19 ? 19 : before + 10));
  {
    std::lock_guard lock(m);
    done = true;
  }
  cv.notify_all();
  worker.join();
  EXPECT_GT(niceSeen, before);
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before) << "this thread keeps its priority";
  // Id 0 would mean the caller itself to the system call, so it must be refused.
  EXPECT_FALSE(SetThreadNice(0, 10));
}

}  // namespace
}  // namespace ondo
