/*
 * Checks how deskband windows are found, commanded, started and closed, by letting the code talk
 * to a fake in a child process that writes down the messages it gets. FakeDeskband publishes the
 * windows a test names, and Records returns the messages in order of arrival once a marker sent
 * after them has come through. The fixture saves the build flags before a test and puts them and
 * the default instance clock back afterwards, since both outlive the test object. Tests whose fake
 * ignores a command swap in a faster clock, so that the waits run out early.
 */
#include "core/deskband.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/settings/buildidentity.h"
#include "core/processstate.h"
#include "core/singleinstance.h"
#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kSyncClass = "OndoSync";
constexpr std::uint32_t kSyncMessage = platform::WM_USER + 99;

// Runs on real time, untouched by UseFastClock. The condition is checked before the deadline, so
// it is tried at least once even with a limit of zero.
bool WaitFor(const std::function<bool()>& done, int limitMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QThread::msleep(10);
  }
  return true;
}

// The deskband stand-in (tests/helpers/deskband_fake) in a child process.
// Besides the windows asked for it publishes a window used to wait until
// every message posted before has been recorded.
class FakeDeskband {
 public:
  // Members are initialised in the order of their declaration, so record_ raises count_ before
  // sync_ reads it, and both carry the same number: "band-1.txt" goes with a title ending in "-1".
  // Swapping the two declarations would break that match. The process id in the title keeps test
  // programs running side by side apart.
  explicit FakeDeskband(const std::vector<std::string>& windows, const std::string& ignore = "")
      : record_(platform::JoinPath(test::TestRoot(), "band-" + std::to_string(++count_) + ".txt")),
        sync_(std::to_string(getpid()) + "-" + std::to_string(count_)) {
    QStringList args{QString::fromStdString(record_)};
    if (!ignore.empty()) args << QString::fromStdString("ignore=" + ignore);
    for (const std::string& w : windows) args << QString::fromStdString(w);
    args << QString::fromStdString(std::string(kSyncClass) + "=" + sync_);
    process_.start(QString::fromStdString(test::HelperPath("deskband_fake")), args);
    EXPECT_TRUE(process_.waitForStarted(10000));
    // A started process has not published anything yet, so construction goes on until the sync
    // window, the last one in the argument list, can be found.
    EXPECT_TRUE(WaitFor([&] { return platform::FindWindow(kSyncClass, sync_) != 0; })) << "fake not published";
  }
  ~FakeDeskband() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  // The wait of zero milliseconds lets QProcess notice an exit without blocking; no event loop
  // does it here.
  bool Running() { return !process_.waitForFinished(0) && process_.state() != QProcess::NotRunning; }
  bool WaitUntilEnded() { return process_.waitForFinished(10000); }

  // Every message recorded so far, once those posted before have arrived.
  Lines Records() {
    const platform::HWND sync = platform::FindWindow(kSyncClass, sync_);
    // The round number makes each marker unique. Without it a second call would be satisfied by
    // the marker of the first and could return too early.
    const int round = ++syncRounds_;
    const bool posted = sync != 0 && platform::PostMessage(sync, kSyncMessage, round, 0);
    // Has to match a line of the fake exactly: window, message, then the two parameters. The
    // second call on a fake therefore waits for a line ending in "2 0".
    const std::string marker =
        std::string(kSyncClass) + "=" + sync_ + " " + std::to_string(kSyncMessage) + " " + std::to_string(round) + " 0";
    EXPECT_TRUE(WaitFor([&] {
      const Lines lines = ReadLines();
      // A child that has ended writes no marker any more, so waiting on would only use up the time
      // limit.
      if (!Running()) return true;
      return posted && !lines.empty() && lines.back() == marker;
    }));
    // The file is read again after the wait, which picks up lines written just before the child
    // ended. Marker lines start with the sync class and are dropped, so tests see only their own
    // messages.
    Lines kept;
    for (const std::string& line : ReadLines())
      if (line.rfind(kSyncClass, 0) != 0) kept.push_back(line);
    return kept;
  }

 private:
  // A file that cannot be opened counts as no messages yet. Empty pieces, such as the one after
  // the last line break, are skipped.
  Lines ReadLines() const {
    QFile file(QString::fromStdString(record_));
    Lines lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (!line.isEmpty()) lines.push_back(line.toStdString());
    return lines;
  }

  static inline int count_ = 0;
  std::string record_;
  std::string sync_;
  int syncRounds_ = 0;
  QProcess process_;
};

class DeskbandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    flags_ = CurrentBuildFlags();
    ProcessIdentity identity = Identity();
    // The toolbar test expects its message at the window titled "Ondo", so the product name is set
    // to a known value.
    identity.productName = "Ondo";
    SetIdentity(identity);
  }
  void TearDown() override {
    ApplyBuildFlags(flags_);
    SetInstanceClock({});
  }
  // Starts from the saved flags, so nothing but the edition differs from the normal build.
  void SetEdition(int edition) {
    BuildFlags flags = flags_;
    flags.edition = edition;
    ApplyBuildFlags(flags);
  }
  // Waits run on a clock that moves four times faster than the real one, so
  // that a peer that never reacts costs little time.
  void UseFastClock() {
    // A wait of 1000 ms sleeps 250 ms and moves now_ on by the full 1000. The functions hold a
    // pointer to this fixture, so the clock must be reset before the fixture goes, as TearDown
    // does.
    SetInstanceClock({[this] { return now_; },
                      [this](int ms) {
                        QThread::msleep(static_cast<unsigned long>(ms / 4));
                        now_ += static_cast<std::uint32_t>(ms);
                      },
                      {}});
  }

  BuildFlags flags_;
  std::uint32_t now_ = 0;
};

TEST_F(DeskbandTest, WindowsAreFoundByTheirClass) {
  EXPECT_FALSE(DeskbandWindowExists(true));
  EXPECT_FALSE(DeskbandWindowExists(false));
  {
    // The second window has a longer class name and the third has the worker's class only as its
    // title; neither may count. The block ends this fake, and with it its windows, before the next
    // one starts.
    FakeDeskband loaderOnly({"loader", "OndoDeskBandWorkerX=", "Other=OndoDeskBandWorker"});
    EXPECT_FALSE(DeskbandWindowExists(true)) << "only the exact class counts";
    EXPECT_TRUE(DeskbandWindowExists(false));
  }
  FakeDeskband both({"worker", "loader"});
  EXPECT_TRUE(DeskbandWindowExists(true));
  EXPECT_TRUE(DeskbandWindowExists(false));
  // Both windows are still published here; the edition alone turns the answers to false.
  SetEdition(kEditionWorkgroupServer);
  EXPECT_FALSE(DeskbandWindowExists(true));
  EXPECT_FALSE(DeskbandWindowExists(false));
}

TEST_F(DeskbandTest, CommandsGoToTheChosenClasses) {
  FakeDeskband band({"worker", "loader"});
  // The two flags choose the worker and the loader, in that order. When both are set the worker
  // gets the message first, and with neither set, as for code 6, nothing is sent.
  PostDeskbandCommand(7, 70, true, false);
  PostDeskbandCommand(8, -80, false, true);
  PostDeskbandCommand(9, 90, true, true);
  PostDeskbandCommand(6, 60, false, false);
  EXPECT_EQ(band.Records(), (Lines{"worker band 7 70", "loader band 8 -80", "worker band 9 90", "loader band 9 90"}));
}

TEST_F(DeskbandTest, OfficeToolbarsAndMatchingWindowsOfOtherProcesses) {
  // Only the first window has both the right class and the right title. The others differ in one
  // of them, and "Ondo Pro" would show up a match by prefix.
  FakeDeskband toolbars({"MsoCommandBar=Ondo", "MsoCommandBar=Other", "Office=Ondo", "MsoCommandBar=Ondo Pro"});
  int ownGot = 0;
  // Has the same class and title as the first toolbar but lives in this process, so only the
  // process check can keep messages away from it.
  platform::MessageWindow own(kOfficeToolbarClass, "Ondo", [&](platform::Msg&) {
    ++ownGot;
    return true;
  });
  ASSERT_TRUE(own.Published());

  PostToOfficeToolbars();
  EXPECT_EQ(toolbars.Records(), (Lines{"MsoCommandBar=Ondo band 0 0"}));

  const std::uint32_t message = platform::WM_USER + 7;
  const std::string m = std::to_string(message);
  // The title comes before the class, and an empty one matches anything: the first call reaches
  // the three windows of the class, the second the two windows with the title, the third the
  // single window with both.
  PostToMatchingWindows(message, 1, 2, "", kOfficeToolbarClass);
  PostToMatchingWindows(message, 3, 4, "Ondo", "");
  PostToMatchingWindows(message, 5, 6, "Ondo", "Office");
  // Records returns everything since the fake started, so the toolbar message from above is listed
  // again.
  EXPECT_EQ(toolbars.Records(),
            (Lines{"MsoCommandBar=Ondo band 0 0", "MsoCommandBar=Ondo " + m + " 1 2", "MsoCommandBar=Other " + m + " 1 2",
                   "MsoCommandBar=Ondo Pro " + m + " 1 2", "MsoCommandBar=Ondo " + m + " 3 4",
                   "Office=Ondo " + m + " 3 4", "Office=Ondo " + m + " 5 6"}));
  // A message posted to this process by mistake would still sit in a queue, so both kinds are
  // emptied before the count of zero means anything.
  QCoreApplication::processEvents();
  platform::PumpThreadMessages();
  EXPECT_EQ(ownGot, 0) << "windows of this process are left out";
}

TEST_F(DeskbandTest, CloseAsksTheWorkerFirstAndFallsBackToTheFullClose) {
  struct Case {
    const char* name;
    std::string ignore;  // codes the fake does not react to
    bool workerFirst;
    bool result;
    Lines records;
    bool workerLeft, loaderLeft;
  };
  const Lines fullClose{"worker band 0 0", "loader band 0 0"};
  // With workerFirst, code 4 goes to the loader. If the worker's window is still there after the
  // wait, code 0 follows to both windows, as in the row "worker deaf to 4". A fake that ignores
  // both codes keeps its windows, and the result is false.
  const std::vector<Case> cases = {
      {"worker closes", "", true, true, {"loader band 4 0"}, false, true},
      {"full close", "", false, true, fullClose, false, false},
      {"worker deaf to 4", "4", true, true, {"loader band 4 0", "worker band 0 0", "loader band 0 0"}, false, false},
      {"deaf, worker first", "0,4", true, false, {"loader band 4 0", "worker band 0 0", "loader band 0 0"}, true, true},
      {"deaf, full close", "0,4", false, false, fullClose, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only rows with an ignored code have to wait for a time limit; the others keep the real
    // clock.
    if (!c.result || !c.ignore.empty()) UseFastClock();
    FakeDeskband band({"worker", "loader"}, c.ignore);
    EXPECT_EQ(CloseDeskband(c.workerFirst), c.result);
    EXPECT_EQ(DeskbandWindowExists(true), c.workerLeft);
    EXPECT_EQ(DeskbandWindowExists(false), c.loaderLeft);
    EXPECT_EQ(band.Records(), c.records);
    SetInstanceClock({});
  }
  // The last fake went with the loop body, so no window exists, and that counts as closed.
  EXPECT_TRUE(CloseDeskband(true)) << "nothing to close";
}

TEST_F(DeskbandTest, CloseInTheServerEditionDoesNothing) {
  // The windows exist, yet closing reports success and starting reports failure without a single
  // message being sent.
  FakeDeskband band({"worker", "loader"});
  SetEdition(kEditionWorkgroupServer);
  EXPECT_TRUE(CloseDeskband(true));
  EXPECT_TRUE(CloseDeskband(false));
  EXPECT_FALSE(StartDeskband(true));
  EXPECT_EQ(band.Records(), Lines{});
}

TEST_F(DeskbandTest, StartAsksTheLoaderAndWaitsForTheWorker) {
  struct Case {
    const char* name;
    std::vector<std::string> windows;
    std::string ignore;
    bool wanted;
    bool result;
    bool workerAfter;
    Lines records;
  };
  // The request is code 5 to the loader, and the result tells whether a worker window is found
  // afterwards. Without a loader the result is false even though a worker exists. With a worker
  // already there the result is true even though the loader ignores the request.
  const std::vector<Case> cases = {
      {"worker starts", {"loader"}, "", true, true, true, {"loader band 5 0"}},
      {"not wanted", {"loader"}, "", false, false, false, {}},
      {"no loader", {"worker"}, "", true, false, true, {}},
      {"loader deaf to 5", {"loader"}, "5", true, false, false, {"loader band 5 0"}},
      {"worker already there", {"worker", "loader"}, "5", true, true, true, {"loader band 5 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.ignore.empty()) UseFastClock();
    FakeDeskband band(c.windows, c.ignore);
    EXPECT_EQ(StartDeskband(c.wanted), c.result);
    EXPECT_EQ(DeskbandWindowExists(true), c.workerAfter);
    EXPECT_EQ(band.Records(), c.records);
    SetInstanceClock({});
  }
}

}  // namespace
}  // namespace ondo
