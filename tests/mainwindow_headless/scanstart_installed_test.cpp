// The installed program's scanner set-up at its starts: a fresh home erases
// and marks its tabs once; a first full scan killed halfway walks on at the
// next start; the next scan of the files source follows one interval after
// the full scan ended (an interval of 20 s here), a table tab's after its
// pass.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/folders.h"
#include "platform/winbus.h"
#include "tests/support/installed_program.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class ScanStartInstalledTest : public InstalledProgramTest {
 protected:
  void SetUp() override {
    InstalledProgramTest::SetUp();
    if (HasFatalFailure()) return;
    tree_ = platform::JoinPath(TestRoot(), "tree");
    fs::create_directories(DataFolder());
  }

  std::string DataFile(const std::string& name) const { return platform::JoinPath(DataFolder(), name); }
  std::string UsageLog() const { return ReadAll(DataFile("usage.log")); }
  std::string UserRegistry() const { return ReadAll(platform::JoinPath(platform::ConfigHome(), "ondo/registry/user.reg")); }
  bool Marker() const { return fs::exists(DataFile("allFiles-fullscancomplete.dat")); }

  // The file source walks only the tree; more settings may follow.
  void Settings(const std::string& more = {}) {
    std::ofstream(DataFile("state.ini"), std::ios::app)
        << "\n[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n000001.Name=" << tree_
        << "\n000001.State=2\n"
        << more;
  }
  void MakeTree(int folders, int files) {
    for (int f = 0; f < folders; ++f) {
      const std::string folder = tree_ + "/d" + std::to_string(f);
      fs::create_directories(folder);
      for (int i = 0; i < files; ++i) std::ofstream(folder + "/f" + std::to_string(i) + ".bin").close();
    }
  }

  void Start() {
    program_ = std::make_unique<QProcess>();
    ASSERT_TRUE(Launch(*program_));
  }
  // Polls every 50 ms up to `seconds`.
  static bool WaitFor(const std::function<bool()>& done, int seconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > seconds * 1000LL) return false;
      QThread::msleep(50);
    }
    return true;
  }
  bool SetUpDone(std::size_t starts) const { return Count(UsageLog(), "Scanners set up: ") >= starts; }
  void Close() {
    platform::HWND window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = platform::FindWindow("TDesktopMainForm", "")) != 0; }, 60));
    CloseWindow(*program_, window);
  }

  std::string tree_;
  std::unique_ptr<QProcess> program_;
};

TEST_F(ScanStartInstalledTest, AFreshHomeErasesAndMarksItsTabsOnce) {
  MakeTree(2, 5);
  Settings();
  Start();
  ASSERT_TRUE(WaitFor([&] { return SetUpDone(1) && Marker(); }, 120)) << UsageLog();
  ASSERT_TRUE(WaitFor([&] { return UserRegistry().find("ScannedFilesAtVer") != std::string::npos; }, 30));
  Close();
  const std::string log = UsageLog();
  const std::size_t erasing = log.find("Erasing DB (0,");
  ASSERT_NE(erasing, std::string::npos) << log;
  EXPECT_NE(log.find(",Startup)", erasing), std::string::npos);
  for (const char* name : {"isAppointmentsTabEnabled=", "isJournalTabEnabled=", "isNotesTabEnabled=",
                           "isTasksTabEnabled=", "firstTimeInstall=1", "shouldRescanFiles=1", "shouldRescanEmail=1",
                           "shouldRescanAttachments=1", "shouldRescanContacts=1", "shouldRescanAppointments=",
                           "shouldRescanTasks=", "showRescanMessage=0", "removeSomeAutoScans=0", "forceScanFiles=",
                           "shouldRescanIM=1"})
    EXPECT_NE(log.find(name, erasing), std::string::npos) << name;
  const std::string registry = UserRegistry();
  EXPECT_NE(registry.find("ScannedFilesAtVer"), std::string::npos) << registry;
  EXPECT_NE(registry.find("ScannedEmailAtVer"), std::string::npos);

  Start();
  ASSERT_TRUE(WaitFor([&] { return SetUpDone(2); }, 120)) << UsageLog();
  Close();
  const std::string again = UsageLog();
  EXPECT_EQ(Count(again, "Erasing DB (0,"), 1u) << again;
  EXPECT_NE(again.find("Scanners set up: 0 erased"), std::string::npos) << again;
}

TEST_F(ScanStartInstalledTest, AFirstScanKilledHalfwayWalksOnAtTheNextStart) {
  MakeTree(100, 200);
  Settings();
  Start();
  ASSERT_TRUE(WaitFor([&] { return SetUpDone(1) && ReadAll(DataFile("filescan.log")).find("Scan started") !=
                                                       std::string::npos; },
                      120))
      << UsageLog();
  ::kill(static_cast<pid_t>(program_->processId()), SIGKILL);
  program_->waitForFinished(10000);
  ASSERT_FALSE(Marker()) << "the walk ended before the kill";
  Start();
  EXPECT_TRUE(WaitFor([&] { return Marker(); }, 300)) << ReadAll(DataFile("filescan.log"));
  Close();
}

TEST_F(ScanStartInstalledTest, TheNextFilesScanFollowsOneIntervalAfterTheFullScan) {
  MakeTree(2, 5);
  Settings("\n[General]\nIncrementalAllFilesInterval=20000\n");
  Start();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(WaitFor([&] { return ReadAll(DataFile("filescan.log")).find("Scan finished") != std::string::npos; },
                      120));
  const qint64 finished = clock.elapsed();
  ASSERT_TRUE(WaitFor([&] { return Count(ReadAll(DataFile("filescan.log")), "Scan started") >= 2; }, 150))
      << ReadAll(DataFile("filescan.log"));
  const qint64 next = clock.elapsed();
  Close();
  EXPECT_GE(next - finished, 19000) << ReadAll(DataFile("filescan.log"));
  EXPECT_LE(next - finished, 60000);
}

// A table tab's next pass follows one interval (20 s here) after its pass
// ended, not before: rows appended at once are read only then. Its default
// interval is an hour, so any next pass within the wait comes from the tab's
// own interval.
TEST_F(ScanStartInstalledTest, ATableTabsNextPassFollowsOneIntervalAfterItsPass) {
  const std::string data = platform::JoinPath(TestRoot(), "stock.txt");
  std::ofstream(data) << "Item\tCount\nTea\t12\n";
  QProcess probe;  // defines the tab as the table-tab dialog would
  probe.setProcessEnvironment(env_);
  probe.start(QString::fromStdString(HelperPath("usertab_probe")),
              {QString::fromStdString(DataFolder()), QString::fromStdString(data)});
  ASSERT_TRUE(probe.waitForFinished(60000));
  ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  Settings("\n[General]\nIncrementalStockOutlookInterval=20000\n");
  auto scannedTo = [&](std::uintmax_t size) {
    const std::string text = ReadAll(DataFile("state.ini"));
    const std::size_t section = text.find("[Tab1001Scan]");
    return section != std::string::npos && text.find("\nbyte=" + std::to_string(size) + "\n", section) != std::string::npos;
  };
  Start();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(WaitFor([&] { return scannedTo(fs::file_size(data)); }, 240)) << ReadAll(DataFile("state.ini"));
  const qint64 passed = clock.elapsed();
  std::ofstream(data, std::ios::app) << "Milk\t3\n";
  ASSERT_TRUE(WaitFor([&] { return scannedTo(fs::file_size(data)); }, 150)) << ReadAll(DataFile("state.ini"));
  const qint64 next = clock.elapsed();
  Close();
  EXPECT_GE(next - passed, 19000);
}

}  // namespace
}  // namespace ondo::test
