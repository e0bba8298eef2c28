// The program started as a user starts it: installed into a temp prefix and
// run as child processes with a fresh home folder.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/singleinstance.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "platform/namedmutex.h"
#include "platform/winbus.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {
namespace fs = std::filesystem;

constexpr const char* kBaseName = "Ondo Desktop Search";

using test::ReadAll;

// Installs the build anew for each test and watches the program from outside, through exit codes,
// published windows, the registry file and the logs. Start launches a child, Run also waits for
// its exit code, and WaitForMainWindow tells when a copy is up. Tests change env_ or the installed
// files before they start a child.
class StartupRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::TestRoot();
    prefix_ = platform::JoinPath(root_, "prefix");
    QProcess install;
    install.start("cmake", {"--install", QString::fromStdString(test::BuildPath("")), "--prefix",
                            QString::fromStdString(prefix_)});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    // The program finds its machine registry in the prefix and the user's in
    // the config folder, as an installed copy does.
    env_ = QProcessEnvironment::systemEnvironment();
    env_.remove("ONDO_REGISTRY_DIR");
    // With these two the children need no screen. The environment is handed over when a child
    // starts, so a later change to env_ does not reach one that is already running.
    env_.insert("ONDO_HEADLESS", "1");
    env_.insert("QT_QPA_PLATFORM", "offscreen");
  }

  std::string Program() const { return platform::JoinPath(prefix_, "bin/ondo"); }
  std::string LibFolder() const { return platform::JoinPath(prefix_, "lib/ondo"); }
  std::string DataFolder() const { return platform::JoinPath(platform::DataRoot(), kBaseName); }
  // Reads the file again at each call, so polling it shows what the children have written since.
  std::string UserRegistry() const { return ReadAll(platform::JoinPath(platform::ConfigHome(), "ondo/registry/user.reg")); }

  // The caller owns the process, and destroying the object kills a child that is still running.
  // The check is not fatal, because fatal assertions cannot be used in a function that returns a
  // value.
  std::unique_ptr<QProcess> Start(const std::string& program, const QStringList& args) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env_);
    process->start(QString::fromStdString(program), args);
    EXPECT_TRUE(process->waitForStarted(10000));
    return process;
  }

  int Run(const QStringList& args, const std::string& program = {}) {
    auto process = Start(program.empty() ? Program() : program, args);
    EXPECT_TRUE(process->waitForFinished(60000));
    // A crash gives -1, so it cannot be taken for one of the program's own exit codes.
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
  }

  // Waits until the running copy published its main window (0 when it has
  // not within a minute).
  platform::HWND WaitForMainWindow() {
    // Looks every 50 ms. A window alone is not enough: the registry must name the handle value
    // too, as a second start relies on it to reach the running copy.
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
      if (platform::HWND hwnd = platform::FindWindow("TDesktopMainForm", "")) {
        if (UserRegistry().find("OndoMainWindowHandle") != std::string::npos) return hwnd;
      }
      QThread::msleep(50);
    }
    return 0;
  }

  // Starts a copy, waits for its window and closes it again.
  void RunAndCloseOneCopy() {
    // The fatal checks leave just this function, so a caller that must not go on after a failure
    // wraps the call in ASSERT_NO_FATAL_FAILURE. Exit code 64 is the normal end after a close.
    auto copy = Start(Program(), {});
    const platform::HWND window = WaitForMainWindow();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(platform::PostMessage(window, platform::WM_CLOSE, 0, 0));
    ASSERT_TRUE(copy->waitForFinished(30000));
    EXPECT_EQ(copy->exitCode(), 64);
  }

  std::string root_, prefix_;
  QProcessEnvironment env_;
};

TEST_F(StartupRunTest, FirstStartCreatesDataFolderAndEndsNormallyWhenClosed) {
  auto first = Start(Program(), {});
  const platform::HWND window = WaitForMainWindow();
  ASSERT_NE(window, 0u);
  // Run while the first copy is still open: 67 tells that another copy is running, and the first
  // one has to survive this and close normally below.
  EXPECT_EQ(Run({}), 67) << "a second copy ends at once";
  ASSERT_TRUE(platform::PostMessage(window, platform::WM_CLOSE, 0, 0));
  ASSERT_TRUE(first->waitForFinished(30000));
  EXPECT_EQ(first->exitCode(), 64);
  EXPECT_TRUE(fs::exists(platform::JoinPath(DataFolder(), "state.ini")));
  const std::string values = UserRegistry();
  EXPECT_NE(values.find("\"LastRunClosed\"=\"Ok\""), std::string::npos);
  EXPECT_NE(values.find("\"OndoMainWindowHandle\"=\"0\""), std::string::npos) << "0 after the close";
}

TEST_F(StartupRunTest, RunsTheScannerThreadUntilTheWindowCloses) {
  auto first = Start(Program(), {});
  const platform::HWND window = WaitForMainWindow();
  ASSERT_NE(window, 0u);
  const platform::HWND scanner = platform::FindWindow("TPUtilWindow", "OndoScannerThread");
  ASSERT_NE(scanner, 0u) << "the scanner thread's hidden window is published";
  // Starts at -1, so the 0 checked below must have come from the scanner window's reply.
  platform::LRESULT result = -1;
  EXPECT_TRUE(platform::SendCopyData(scanner, 0, 100, "x", 20000, &result)) << "its loop handles messages";
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(platform::PostMessage(window, platform::WM_CLOSE, 0, 0));
  ASSERT_TRUE(first->waitForFinished(30000));
  EXPECT_EQ(first->exitCode(), 64);
  // The scanner's window has to disappear with the program, or a later search would find a dead
  // one.
  EXPECT_EQ(platform::FindWindow("TPUtilWindow", "OndoScannerThread"), 0u);
  // This line is logged when the scanner does not finish in time and is abandoned, so its absence
  // means a clean handshake.
  EXPECT_EQ(ReadAll(platform::JoinPath(DataFolder(), "usage.log")).find("Terminated scanner thread"),
            std::string::npos)
      << "the scanner stopped in time";
}

TEST_F(StartupRunTest, ScanStatesAreRestoredFromTheSecondRunAndSavedAtEachClose) {
  const std::string iniPath = platform::JoinPath(DataFolder(), "state.ini");
  const std::string saved = "ScanState100_11=3";
  // The first run leaves a settings file to which a state is added by hand. The second run has to
  // read it and write states of its own.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_NO_FATAL_FAILURE(RunAndCloseOneCopy());
    const std::string text = ReadAll(iniPath);
    EXPECT_NE(text.find("RestoreScanStates=1"), std::string::npos) << text;
    if (run == 1) {
      // What a run with a scanner leaves behind for the next one to read.
      std::ofstream(iniPath, std::ios::app) << saved << "\n";
    } else {
      // The file scanner restored the state and saved its own at the close.
      EXPECT_NE(text.find("ScanState100_11="), std::string::npos) << "the states are saved at each close\n" << text;
    }
  }
  EXPECT_EQ(ReadAll(platform::JoinPath(DataFolder(), "usage.log")).find("Terminated scanner thread"),
            std::string::npos);
}

TEST_F(StartupRunTest, UserTabsComeFromTheSettingsAndAreNotRedefinedFromOutside) {
  const std::string iniPath = platform::JoinPath(DataFolder(), "state.ini");
  const std::string data = platform::JoinPath(root_, "sales.table");
  // The table has two columns here, which is the count the probe is expected to store.
  std::ofstream(data) << "Item\tCount\nTea\t12\n";
  QProcess probe;  // defines the tab as the table-tab dialog would
  probe.setProcessEnvironment(env_);
  probe.start(QString::fromStdString(test::HelperPath("usertab_probe")),
              {QString::fromStdString(DataFolder()), QString::fromStdString(data)});
  ASSERT_TRUE(probe.waitForFinished(60000));
  ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  // Fixes the starting point: without two columns stored now, the same check at the end would
  // prove nothing.
  ASSERT_NE(ReadAll(iniPath).find("Tab0NumCols=2"), std::string::npos);

  // The request to define the tab again from its data file (which has one
  // column more now) belongs to the program's own start-up: from another
  // process it is refused and the tab stays as it was.
  std::ofstream(data) << "Item\tCount\tWhen\nTea\t12\t2004-01-02 10:00\n";
  auto copy = Start(Program(), {});
  const platform::HWND window = WaitForMainWindow();
  ASSERT_NE(window, 0u);
  // Posted before the close message, so the window gets the request while it is still running. The
  // number 1535 is 0x5FF in hexadecimal, the form in which the event log names the refused
  // message.
  ASSERT_TRUE(platform::PostMessage(window, 1535, 1001, 0));
  ASSERT_TRUE(platform::PostMessage(window, platform::WM_CLOSE, 0, 0));
  ASSERT_TRUE(copy->waitForFinished(30000));
  EXPECT_EQ(copy->exitCode(), 64);
  const std::string text = ReadAll(iniPath);
  // Still 2 although the data file now has three columns, so the tab was not read again.
  EXPECT_NE(text.find("Tab0NumCols=2"), std::string::npos) << text;
  EXPECT_NE(ReadAll(platform::EventLogPath()).find("message 0x5FF from process"), std::string::npos);
}

// This test process plays the running copy: it holds the running mutex and
// publishes a main window, so it sees exactly what a second start sends.
TEST_F(StartupRunTest, SecondStartHandsItsCommandLineToTheRunningCopy) {
  platform::NamedMutex running;
  // Has to exist before the first child starts, since it is what makes the child believe that a
  // copy is running.
  ASSERT_TRUE(running.Create(std::string("Dastrow_") + kBaseName + "_running", true));
  std::vector<platform::Msg> received;
  platform::MessageWindow window("TDesktopMainForm", "Ondo", [&](platform::Msg& msg) {
    // Copies the plain values the cases compare and leaves the last two fields empty, so nothing
    // is kept that might be valid only during the call.
    received.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam, 0, nullptr});
    return true;
  });
  ASSERT_TRUE(window.Published());
  // The handle value as the real window writes it, through a helper that uses
  // the user registry of the child processes.
  QProcess writer;
  writer.setProcessEnvironment(env_);
  writer.start(QString::fromStdString(test::HelperPath("product_reg")),
               {kBaseName, "write", kMainWindowHandleValue, QString::number(window.Handle())});
  ASSERT_TRUE(writer.waitForFinished(10000));
  ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();

  const std::string saved = platform::JoinPath(root_, "my search.Ondo");
  std::ofstream(saved) << "";
  struct Case {
    QStringList args;
    std::uint32_t message;
    platform::WPARAM wParam;
    platform::LPARAM lParam;
  };
  // The message numbers tell the requests apart, and the two parameters carry the details: "on"
  // with 8081 arrives as 1 and 8081, "off" as 0 and 0. A saved search carries nothing in the
  // parameters, as its path goes another way.
  const Case cases[] = {
      {{}, WM_ONDO_ACTIVATE(), 0, 0},
      {{QString::fromStdString(saved)}, kMsgOpenSavedSearch, 0, 0},
      {{"-setserver", "on", "8081"}, kMsgSetServer, 1, 8081},
      {{"-setserver", "off"}, kMsgSetServer, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(" ").toStdString());
    // Emptied before each start, so the size of 1 checked below counts the messages of that start
    // alone.
    received.clear();
    EXPECT_EQ(Run(c.args), 67);
    // The window belongs to this process, so its messages come in only while events are processed
    // here. The loop ends with the first message or after 20 seconds.
    for (const QDeadlineTimer deadline(20000); received.empty() && !deadline.hasExpired();) {
      QCoreApplication::processEvents();
      QThread::msleep(20);
    }
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, c.message);
    EXPECT_EQ(received[0].wParam, c.wParam);
    EXPECT_EQ(received[0].lParam, c.lParam);
  }
  // The path of the saved search is handed over in the registry, because the message itself holds
  // just two numbers.
  EXPECT_NE(UserRegistry().find("\"OpenSavedSearchWhileRunning\"=\"" + saved + "\""), std::string::npos);
}

TEST_F(StartupRunTest, RunTestsWritesItsLogAndEndsWithTheResult) {
  const std::string testData = platform::JoinPath(platform::DataRoot(), "VNTestData");
  fs::create_directories(testData);
  // An old settings file and an old database are planted, to show that the run clears its folder
  // before it works there. The log must exist afterwards, while the old file and the old setting
  // must be gone.
  std::ofstream(platform::JoinPath(testData, "state.ini")) << "[General]\nStellent=/old\n";
  std::ofstream(platform::JoinPath(testData, "leftover.db")) << "old";
  EXPECT_EQ(Run({"runtests"}), 0);
  EXPECT_TRUE(fs::exists(platform::JoinPath(testData, "unittests.log")));
  EXPECT_FALSE(fs::exists(platform::JoinPath(testData, "leftover.db")));
  EXPECT_EQ(ReadAll(platform::JoinPath(testData, "state.ini")).find("/old"), std::string::npos)
      << "the old settings are gone before they are read";
}

TEST_F(StartupRunTest, MissingProgramFilesEndTheStart) {
  struct Case {
    const char* file;
    int status;
    const char* logged;
  };
  // The first three files are missed by the program's own checks, which log a sentence and end
  // with 70. Without the library the start ends with 73, and the log has to name the library.
  const Case cases[] = {
      {"translations.sil", 70, "Error loading translations.sil at startup. Please re-install."},
      {"languages.ini", 70, "Error loading languages.ini at startup. Please re-install."},
      {"ondographics.rcc", 70, "Error loading graphics DLL at startup. Please re-install."},
      {"libondolib.so", 73, "libondolib.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = platform::JoinPath(LibFolder(), c.file);
    const std::string kept = path + ".kept";
    // Moved aside, not deleted, and moved back right after the run, so the next case again starts
    // with a complete installation in which one file is missing.
    fs::rename(path, kept);
    EXPECT_EQ(Run({}), c.status);
    fs::rename(kept, path);
    EXPECT_NE(ReadAll(platform::EventLogPath()).find(c.logged), std::string::npos);
  }
}

TEST_F(StartupRunTest, LanguageFilesAreNotNeededWithoutTheSplash) {
  QProcess writer;
  writer.setProcessEnvironment(env_);
  // Turns the splash off in the user registry before the program starts, as the setting is read
  // during the start.
  writer.start(QString::fromStdString(test::HelperPath("product_reg")), {kBaseName, "write", "ShowSplashScreen", "No"});
  ASSERT_TRUE(writer.waitForFinished(10000));
  const std::string path = platform::JoinPath(LibFolder(), "translations.sil");
  // The same missing file ends the start with 70 when the splash is on. It is not moved back,
  // because SetUp installs again for the next test.
  fs::rename(path, path + ".kept");
  auto first = Start(Program(), {});
  const platform::HWND window = WaitForMainWindow();
  ASSERT_NE(window, 0u);
  platform::PostMessage(window, platform::WM_CLOSE, 0, 0);
  ASSERT_TRUE(first->waitForFinished(30000));
  EXPECT_EQ(first->exitCode(), 64);
}

TEST_F(StartupRunTest, CopyThatWasNeverInstalledRefusesToRun) {
  // Runs the program from the build folder, not from the prefix, so the traces of an installation
  // are missing. It ends with 70, like a copy with missing files.
  EXPECT_EQ(Run({}, test::BuildPath("lib/ondo/ondo")), 70);
  EXPECT_NE(ReadAll(platform::EventLogPath())
                .find("Ondo is not properly installed.  Please re-install Ondo and run again."),
            std::string::npos);
}

// The values of the "Startup Time" line and the phase lines of each metrics
// block, in order.
std::vector<std::vector<int>> MetricsBlocks(const std::string& log) {
  // A line that begins with "<Metrics>" opens a new block, and lines before the first block are
  // ignored. From a line with a colon and " mSec" the number after the first colon is taken:
  // "Startup Time: 812 mSec" adds 812. The result has one list per block, in file order.
  std::vector<std::vector<int>> blocks;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("<Metrics>", 0) == 0) blocks.emplace_back();
    const std::size_t colon = line.find(':');
    if (blocks.empty() || line.find(" mSec") == std::string::npos || colon == std::string::npos) continue;
    blocks.back().push_back(std::atoi(line.c_str() + colon + 1));
  }
  return blocks;
}

TEST_F(StartupRunTest, UsageLogHoldsTheStartupMetricsAndTheSessionOnceUploadIsAllowed) {
  // A new user: upload is off, so only forced lines are written: the header
  // and, when the window goes, the metrics block.
  ASSERT_NO_FATAL_FAILURE(RunAndCloseOneCopy());
  QProcess writer;
  writer.setProcessEnvironment(env_);
  writer.start(QString::fromStdString(test::HelperPath("product_reg")), {kBaseName, "write", "UploadUsage", "Yes"});
  ASSERT_TRUE(writer.waitForFinished(10000));
  // The first start seeded the administrator area with the choice then ("No"):
  // the options dialog changes both places, as here.
  writer.start(QString::fromStdString(test::HelperPath("product_reg")),
               {kBaseName, "adminint", "GeneralOptions", "UploadUsage", "1"});
  ASSERT_TRUE(writer.waitForFinished(10000));
  ASSERT_EQ(writer.exitCode(), 0);
  // Allowed: the window's daily decision starts a session.
  ASSERT_NO_FATAL_FAILURE(RunAndCloseOneCopy());
  const std::string log = ReadAll(platform::JoinPath(DataFolder(), "usage.log"));
  // The search is limited to position 0, so this tests that the log begins with the header.
  EXPECT_EQ(log.rfind("Version: 23\r\nLogID: ", 0), 0u) << log;
  const std::size_t firstEnd = log.find("<End Metrics>");
  const std::size_t session = log.find("Session Start: ");
  ASSERT_NE(firstEnd, std::string::npos) << log;
  ASSERT_NE(session, std::string::npos) << log;
  // The order in the log tells the runs apart: the first run's metrics are complete before any
  // session begins, so the session belongs to the second run.
  EXPECT_LT(firstEnd, session) << "no session in the first run";
  // Searched from the session's start on, so a line further up cannot satisfy the check.
  EXPECT_NE(log.find("App Kind: Vantrel\r\n", session), std::string::npos);
  EXPECT_NE(log.find("Session End: ", session), std::string::npos);
  const auto blocks = MetricsBlocks(log);
  // One block per run: the metrics are written even while upload is off.
  ASSERT_EQ(blocks.size(), 2u) << log;
  for (const std::vector<int>& block : blocks) {
    // One value for the whole start-up and twelve for its phases. The fatal check also protects
    // the access to block[0] below.
    ASSERT_EQ(block.size(), 13u) << "the start-up time and twelve phases";
    EXPECT_GT(block[0], 0) << "start-up time";
    int phases = 0;
    // Starts at 1 to leave out the total. A short phase may round to 0, so the sum is checked and
    // not each value.
    for (std::size_t i = 1; i < block.size(); ++i) phases += block[i];
    EXPECT_GT(phases, 0);
    EXPECT_LE(phases, block[0]) << "the phases lie within the start-up";
  }
}

TEST_F(StartupRunTest, MakingTheWindowEmptiesTheTempFolderAndMayTrackMemory) {
  const std::string temp = platform::JoinPath(platform::UserTempFolder(), kBaseName);
  // A loose file and a folder with content are both planted, because emptying the folder must also
  // work on what lies deeper.
  fs::create_directories(platform::JoinPath(temp, "old preview"));
  std::ofstream(platform::JoinPath(temp, "left.txt")) << "x";
  std::ofstream(platform::JoinPath(temp, "old preview/page.html")) << "x";
  fs::create_directories(DataFolder());
  // The setting has to be in place before the start, and the data folder is made by hand because
  // no copy has run yet to create it.
  std::ofstream(platform::JoinPath(DataFolder(), "state.ini")) << "[General]\nDetectMemoryLeaks=1\n";
  ASSERT_NO_FATAL_FAILURE(RunAndCloseOneCopy());
  EXPECT_FALSE(fs::exists(platform::JoinPath(temp, "left.txt")));
  EXPECT_FALSE(fs::exists(platform::JoinPath(temp, "old preview")));
  EXPECT_TRUE(fs::exists(platform::JoinPath(DataFolder(), "ondomemory.log"))) << "the tracker's report";
}

TEST_F(StartupRunTest, ABaseNameThatWouldLeaveTheDataRootIsRefused) {
  // The first name climbs out of the data root, the empty one and "." stand for the root itself,
  // and "a/b" would make a nested folder. All four are refused with 72, and the log quotes the
  // name.
  for (const std::string name : {"../../ondo-escaped-base", "", ".", "a/b"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Run({"basename", QString::fromStdString(name)}), 72);
    EXPECT_NE(ReadAll(platform::EventLogPath()).find("The base name \"" + name + "\" cannot be used"),
              std::string::npos);
  }
  // A refusal must come before any folder is made, so neither the place outside the root nor the
  // "a" of "a/b" may exist.
  EXPECT_FALSE(fs::exists(platform::JoinPath(platform::DataRoot(), "../../ondo-escaped-base")));
  EXPECT_FALSE(fs::exists(platform::JoinPath(platform::DataRoot(), "a")));
}

TEST_F(StartupRunTest, RealWindowUnderXvfb) {
  if (!test::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  // The two variables are taken out for the first copy, which is to open a real window on the
  // virtual screen. They are put back below, so the second copy runs without one.
  env_.remove("ONDO_HEADLESS");
  env_.remove("QT_QPA_PLATFORM");
  // The script is what gets started, with the program as its argument. The exit code 64 checked at
  // the end therefore has to be passed on by the script.
  auto first = Start(test::XvfbRunScript(), {QString::fromStdString(Program())});
  const platform::HWND window = WaitForMainWindow();
  ASSERT_NE(window, 0u);
  env_.insert("ONDO_HEADLESS", "1");
  env_.insert("QT_QPA_PLATFORM", "offscreen");
  EXPECT_EQ(Run({}), 67);
  // Closes the window by the registered message instead of WM_CLOSE, and the program must end in
  // the same normal way.
  ASSERT_TRUE(platform::PostMessage(window, platform::RegisterWindowMessage("WM_CLOSE_VANTREL"), 0, 0));
  ASSERT_TRUE(first->waitForFinished(30000));
  EXPECT_EQ(first->exitCode(), 64);
}

TEST_F(StartupRunTest, FirstRunAfterInstallUnpacksTheDataArchiveIntoTheDataFolder) {
  QProcess writer;
  writer.setProcessEnvironment(env_);
  // Marks the next start as the first one after an installation, which is when the archive is
  // unpacked.
  writer.start(QString::fromStdString(test::HelperPath("product_reg")), {kBaseName, "writeint", "FirstRunAfterInstall", "1"});
  ASSERT_TRUE(writer.waitForFinished(10000));
  const std::string tree = platform::JoinPath(root_, "firstrun");
  fs::create_directories(tree + "/Tabs/Saved");
  std::ofstream(tree + "/Tabs/Saved/search.txt") << "saved search\n";
  std::ofstream(tree + "/welcome.txt") << "welcome\n";
  const std::string zip = platform::JoinPath(LibFolder(), "data_path_on_first_run.zip");
  // Packs from inside the folder, so the entries are relative, such as "Tabs/Saved/search.txt",
  // and land directly in the data folder. The paths stand in single quotes for the shell and so
  // must not contain one.
  ASSERT_EQ(std::system(("cd '" + tree + "' && zip -q -r '" + zip + "' .").c_str()), 0);
  auto first = Start(Program(), {});
  const platform::HWND window = WaitForMainWindow();
  ASSERT_NE(window, 0u);
  platform::PostMessage(window, platform::WM_CLOSE, 0, 0);
  ASSERT_TRUE(first->waitForFinished(30000));
  EXPECT_EQ(ReadAll(platform::JoinPath(DataFolder(), "Tabs/Saved/search.txt")), "saved search\n");
  EXPECT_EQ(ReadAll(platform::JoinPath(DataFolder(), "welcome.txt")), "welcome\n");
  // The archive is removed once it is unpacked, so a later start cannot write over the user's
  // files with it.
  EXPECT_FALSE(fs::exists(zip));
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

// A saved-search file of the tab with one column state per caption.
std::string SearchFileText(const std::string& tab, const std::string& type,
                           std::initializer_list<const char*> captions) {
  // Columns are numbered in the order given: {"From", "Subject"} gets ColIndex 0 and 1. The texts
  // go into the XML unescaped, so they must not contain characters such as "&" or quotes. The
  // lines end in CR LF, which is why the callers write in binary mode.
  std::string text = "<?xml version=\"1.0\"?>\r\n<SearchState Version=\"1\" TabName=\"" + tab + "\">\r\n\t<Type>" +
                     type + "</Type>\r\n\t<Search>x</Search>\r\n\t<IconIndex>4</IconIndex>\r\n";
  int index = 0;
  for (const char* caption : captions) {
    text += std::string("\t<ColState Name=\"") + caption + "\">\r\n\t\t<Search></Search>\r\n\t\t<Width>90</Width>\r\n" +
            "\t\t<ColIndex>" + std::to_string(index++) + "</ColIndex>\r\n\t\t<RowIndex>0</RowIndex>\r\n" +
            "\t\t<Visible>true</Visible>\r\n\t</ColState>\r\n";
  }
  return text + "</SearchState>\r\n";
}

TEST_F(StartupRunTest, SavedSearchesAreInstalledLoadedAndUpgradedAtStart) {
  const std::string saved = platform::JoinPath(DataFolder(), "saved searches");
  fs::create_directories(saved);
  // Ends in the middle of an attribute name, so it cannot be parsed. The start has to log that and
  // still go on to the other files.
  std::ofstream(platform::JoinPath(saved, "Cut.Ondo"), std::ios::binary)
      << "<?xml version=\"1.0\"?>\r\n<SearchState Version=\"1\" TabNa";
  std::ofstream(platform::JoinPath(saved, "Email.Ondo"), std::ios::binary)
      << SearchFileText("Email", "user", {"From"});
  // A factory search of the same name lies in the program folder, with one column more than the
  // user's. The start keeps the user's file as a .bak copy and puts the factory one in its place.
  std::ofstream(platform::JoinPath(LibFolder(), "Email.Ondo"), std::ios::binary)
      << SearchFileText("Email", "factory", {"From", "Subject"});
  const std::string old = platform::JoinPath(saved, "Old.Ondo");
  // Uses the captions "FILENAME" and "FILE TYPE". After the start the file has to name the columns
  // "Name" and "Type" instead, and to have gained a "Source" column.
  std::ofstream(old, std::ios::binary) << SearchFileText("Files", "user", {"FILENAME", "FILE TYPE"});
  std::ofstream(platform::JoinPath(saved, "Old.OndoB"), std::ios::binary)
      << SearchFileText("Files", "user", {"FILENAME"});

  RunAndCloseOneCopy();

  const std::string log = ReadAll(platform::JoinPath(DataFolder(), "usage.log"));
  const std::size_t block = log.find("Error loading XML file.");
  ASSERT_NE(block, std::string::npos) << log;
  // Searches again from just behind the first hit, so exactly one file may have failed to load.
  EXPECT_EQ(log.find("Error loading XML file.", block + 1), std::string::npos) << log;
  EXPECT_NE(log.find("Cut.Ondo"), std::string::npos) << log;
  EXPECT_NE(ReadAll(platform::JoinPath(saved, "Email.Ondo.bak")).find("<Type>user</Type>"), std::string::npos);
  EXPECT_NE(ReadAll(platform::JoinPath(saved, "Email.Ondo")).find("Subject"), std::string::npos);
  const std::string upgraded = ReadAll(old);
  for (const char* column : {"\"Name\"", "\"Type\"", "\"Source\""}) {
    EXPECT_NE(upgraded.find(std::string("<ColState Name=") + column), std::string::npos) << column << upgraded;
  }
  EXPECT_FALSE(fs::exists(platform::JoinPath(saved, "Old.OndoB")));
}

}  // namespace
}  // namespace ondo
