/*
 * Tests a mutex that processes share by name, backed by a file in a runtime folder, and an event
 * for threads of one process. Holding an open handle and owning the mutex are separate states, and
 * the mutex counts as existing only while someone owns it. A helper process plays the other owner
 * and is killed to show that ownership ends with it. Several tests use the same name, so each has
 * to leave it free, which the destructors of the handles and of the helper see to.
 */
#include "platform/namedmutex.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using namespace ondo::platform;
using namespace std::chrono_literals;

namespace {

const std::string kRunning = "Dastrow_Ondo Desktop Search_running";

// A separate process that takes `name` and keeps it until killed.
class Holder {
 public:
  explicit Holder(const std::string& name) {
    process_.start(QString::fromStdString(ondo::test::HelperPath("mutex_holder")),
                   QStringList{QString::fromStdString(name)});
    // Waiting for the first line makes sure the helper has tried the mutex before the test goes
    // on. After a timeout of 10 seconds the text stays empty, and the caller's comparison fails.
    if (process_.waitForStarted(10000) && process_.waitForReadyRead(10000))
      said_ = process_.readLine().trimmed().toStdString();
  }
  ~Holder() { Kill(); }
  const std::string& Said() const { return said_; }
  void Kill() {
    // Makes a second call harmless, as when a test kills the helper and the destructor follows.
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();  // SIGKILL: no chance to clean up
    // Waits for the process to be gone, since a check made earlier could still find the mutex
    // owned.
    process_.waitForFinished(10000);
  }

 private:
  QProcess process_;
  std::string said_;
};

}  // namespace

TEST(NamedMutex, OwnedByAnotherProcessUntilItIsKilled) {
  Holder holder(kRunning);
  ASSERT_EQ(holder.Said(), "owned");
  EXPECT_TRUE(NamedMutex::Exists(kRunning));
  EXPECT_FALSE(NamedMutex::Exists("Dastrow_Other_running"));

  NamedMutex mine;
  bool existed = false;
  // Asking for ownership of a mutex held elsewhere still succeeds in opening it; only existed and
  // Owned tell that it was not obtained.
  ASSERT_TRUE(mine.Create(kRunning, true, &existed));
  EXPECT_TRUE(existed);
  EXPECT_TRUE(mine.IsOpen());
  EXPECT_FALSE(mine.Owned());
  EXPECT_FALSE(mine.TryAcquire());
  // This temporary helper is killed at the end of the statement, so it does not disturb the checks
  // that follow.
  EXPECT_EQ(Holder(kRunning).Said(), "existed");

  holder.Kill();
  // mine is still open here, yet the mutex no longer exists, because an open handle without
  // ownership does not count.
  EXPECT_FALSE(NamedMutex::Exists(kRunning));
  EXPECT_TRUE(mine.TryAcquire());
  EXPECT_EQ(Holder(kRunning).Said(), "existed");
}

TEST(NamedMutex, OwnershipWithinOneProcess) {
  NamedMutex first;
  // Starts as true so that the false expected below must have been written by Create.
  bool existed = true;
  ASSERT_TRUE(first.Create(kRunning, true, &existed));
  EXPECT_FALSE(existed);
  EXPECT_TRUE(first.Owned());
  EXPECT_TRUE(NamedMutex::Exists(kRunning));

  // A second handle sees it owned, and an unowned open does not take it.
  NamedMutex second;
  ASSERT_TRUE(second.Create(kRunning, false, &existed));
  EXPECT_TRUE(existed);
  EXPECT_FALSE(second.Owned());

  // Ownership moves with the object.
  NamedMutex moved = std::move(first);
  EXPECT_FALSE(first.IsOpen());
  EXPECT_TRUE(moved.Owned());
  EXPECT_TRUE(NamedMutex::Exists(kRunning));

  // Gives up ownership but keeps the handle open, so TryAcquire can take the mutex again later
  // without another Create.
  moved.Release();
  EXPECT_TRUE(moved.IsOpen());
  EXPECT_FALSE(NamedMutex::Exists(kRunning));
  ASSERT_TRUE(second.Create(kRunning, false, &existed));
  EXPECT_FALSE(existed);
  EXPECT_FALSE(NamedMutex::Exists(kRunning)) << "an unowned handle does not make the mutex exist";
  EXPECT_TRUE(moved.TryAcquire());
  // Closing an owning handle frees the mutex too, without a Release first.
  moved.Close();
  EXPECT_FALSE(NamedMutex::Exists(kRunning));
}

// Someone only looking at the mutex is no owner: a take at that moment wins.
TEST(NamedMutex, ATakeIsNotRefusedByAnotherHandleThatOnlyLooks) {
  std::atomic<bool> stop{false};
  std::thread looker([&] {
    while (!stop) NamedMutex::Exists(kRunning);
  });
  // Each pass ends with the mutex destroyed and therefore free, so the next one must again find
  // that it did not exist, however the looking thread is timed.
  for (int i = 0; i < 200; ++i) {
    NamedMutex mutex;
    bool existed = true;
    ASSERT_TRUE(mutex.Create(kRunning, true, &existed));
    EXPECT_FALSE(existed) << "try " << i;
    EXPECT_TRUE(mutex.Owned());
  }
  // Must come before the join, since the thread loops until it sees the flag.
  stop = true;
  looker.join();
}

// A refused lock folder is no answer, never "nobody owns it".
TEST(NamedMutex, ARefusedFolderIsReportedNotTakenForFree) {
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  // A plain file takes the place of the lock folder, so the folder can be neither used nor
  // created.
  fs::remove_all(JoinPath(runtime, "ondo"));
  { std::ofstream(JoinPath(runtime, "ondo")) << "made by someone else"; }
  std::string error;
  EXPECT_EQ(NamedMutex::Probe(kRunning, &error), TMutexProbe::Unknown);
  EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
  EXPECT_FALSE(NamedMutex().Create(kRunning, true));
  // With the file gone the folder can be made again, which the other tests need as well.
  fs::remove(JoinPath(runtime, "ondo"));
  EXPECT_EQ(NamedMutex::Probe(kRunning), TMutexProbe::Free);
}

TEST(NamedMutex, GlobalNamesLiveInTheMachineFolder) {
  const std::string machine = MachineRuntimeFolder();
  ASSERT_EQ(machine, std::getenv("ONDO_MACHINE_RUNTIME_DIR"));
  EXPECT_EQ(fs::path(NamedMutexPath("Global\\Ondo")).parent_path(), fs::path(machine));
  EXPECT_EQ(fs::path(NamedMutexPath("Ondo")).parent_path(), fs::path(RuntimeFolder()));

  Holder holder("Global\\Ondo");
  ASSERT_EQ(holder.Said(), "owned");
  EXPECT_TRUE(fs::exists(NamedMutexPath("Global\\Ondo")));
  EXPECT_TRUE(NamedMutex::Exists("Global\\Ondo"));
  // The prefix is part of the identity: owning "Global\Ondo" leaves plain "Ondo" free, as the two
  // lie in different folders.
  EXPECT_FALSE(NamedMutex::Exists("Ondo"));
}

TEST(NamedMutex, EveryNameStaysInItsFolderAsItsOwnFile) {
  const std::vector<std::string> names = {
      "..", ".", "../escape", "/etc/passwd", "a/../../b", "a/b", "a%2Fb", "a\\b", "Global\\..\\..\\x",
      "Global\\../x", "Global\\", "line\nbreak", ".hidden", "Dastrow_Ondo_running", "dastrow_ondo_running",
      std::string(1000, 'x'), std::string(1000, 'x') + "y", std::string(300, '/'),
  };
  std::set<std::string> files;
  for (const std::string& name : names) {
    const std::string path = NamedMutexPath(name);
    ASSERT_FALSE(path.empty()) << name;
    const fs::path p(path);
    const std::string folder = name.rfind("Global\\", 0) == 0 ? MachineRuntimeFolder() : RuntimeFolder();
    EXPECT_EQ(p.parent_path(), fs::path(folder)) << name;
    // 255 bytes is the usual limit for a file name on Linux, so the names of 1000 characters have
    // to be shortened. Two of them differ only in a final "y", so cutting off the end alone would
    // make them collide.
    EXPECT_LE(p.filename().string().size(), 255u) << name;
    EXPECT_NE(p.filename().string().front(), '.') << name;
    // insert reports false for a path already in the set. "a/b" and "a%2Fb" must not meet, so
    // escaping the slash alone is not enough, and names differing only in case stay apart as well.
    EXPECT_TRUE(files.insert(path).second) << "two names share " << path;

    NamedMutex mutex;
    ASSERT_TRUE(mutex.Create(name, true)) << name;
    EXPECT_TRUE(mutex.Owned()) << name;
    EXPECT_TRUE(fs::is_regular_file(path)) << name;
  }

  std::string error;
  // An empty name has no file at all: the path is empty with an error text, and neither Create nor
  // Exists accepts it.
  EXPECT_EQ(NamedMutexPath("", &error), "");
  EXPECT_FALSE(error.empty());
  NamedMutex unnamed;
  EXPECT_FALSE(unnamed.Create("", true));
  EXPECT_FALSE(NamedMutex::Exists(""));
}

TEST(SyncEvent, SetResetAndTimeOut) {
  struct Case {
    SyncEvent::ResetMode mode;
    WaitResult secondWait;
  } cases[] = {{SyncEvent::ResetMode::Manual, WaitResult::Signaled}, {SyncEvent::ResetMode::Auto, WaitResult::TimedOut}};
  for (const Case& c : cases) {
    SyncEvent event(c.mode);
    EXPECT_EQ(event.Wait(0ms), WaitResult::TimedOut);
    EXPECT_EQ(event.Wait(20ms), WaitResult::TimedOut);
    event.Set();
    EXPECT_EQ(event.Wait(0ms), WaitResult::Signaled);
    // A manual event stays set after a wait, while an automatic one is used up by the first wait
    // that succeeds.
    EXPECT_EQ(event.Wait(0ms), c.secondWait);
    event.Set();
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_EQ(event.Wait(0ms), WaitResult::TimedOut);
  }
  SyncEvent initiallySet(SyncEvent::ResetMode::Auto, true);
  EXPECT_EQ(initiallySet.Wait(0ms), WaitResult::Signaled);
}

TEST(SyncEvent, SetWakesWaitersOfOtherThreads) {
  struct Case {
    SyncEvent::ResetMode mode;
    int released;
  } cases[] = {{SyncEvent::ResetMode::Manual, 3}, {SyncEvent::ResetMode::Auto, 1}};
  for (const Case& c : cases) {
    SyncEvent event(c.mode);
    std::atomic<int> released{0};
    std::atomic<int> waiting{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
      waiters.emplace_back([&] {
        ++waiting;
        // The limit ends the two waits that the automatic event does not release; without it the
        // joins would hang.
        if (event.Wait(300ms) == WaitResult::Signaled) ++released;
      });
    }
    while (waiting < 3) std::this_thread::yield();
    // The threads count themselves just before waiting, so one may not be waiting yet. That does
    // no harm, because the event stays set until a wait uses it up or it is reset.
    event.Set();
    for (auto& t : waiters) t.join();
    EXPECT_EQ(released, c.released);
  }

  // A wait without limit ends when another thread sets the event.
  SyncEvent ready(SyncEvent::ResetMode::Manual);
  std::thread setter([&] { ready.Set(); });
  // The other thread may set the event before this wait begins; a manual event keeps its state, so
  // the wake-up is not lost.
  EXPECT_EQ(ready.Wait(), WaitResult::Signaled);
  setter.join();
}
