// The desktop window's calls into the sources and the usage statistics that
// are not part of the program yet (recording links stand in), its answers to
// the machine's power notices, and its frame: scheme colours from the
// palette, minimising to the tray and the launch key when it comes back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "core/logs/usagelog.h"
#include "core/processstate.h"
#include "core/singleinstance.h"
#include "core/settings/productregistry.h"
#include "core/shellpaths.h"
#include "core/text/textfiles.h"
#include "core/workerthreads.h"
#include "mainwindow/startup/installlink.h"
#include "mainwindow/startup/mailclientlink.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/window/powerbroadcast.h"
#include "mainwindow/window/windowframe.h"
#include "platform/folders.h"
#include "scanning/varconduit.h"
#include "search/hotkeys/launchhotkey.h"
#include "tests/core/fakethreads.h"
#include "tests/store/index_test_util.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

class TRecordingLinks : public IMailClientLink, public IInstallLink {
 public:
  void OutlookRelease() override { Add("outlook release"); }
  void OutlookRestart() override { Add("outlook restart"); }
  void StopBodyExtractor() override { Add("stop body extractor"); }
  void CleanupMAPI(bool logOff) override { Add(std::string("cleanup mapi ") + (logOff ? "log off" : "stay")); }
  void OpenUsageStatistics(const std::string& dataFolder) override { Add("open statistics in " + dataFolder); }
  void BeginUsageStatisticsSession() override { Add("begin session"); }
  void RememberFirstSearch(const std::string& text) override { Add("first search '" + text + "'"); }
  void MoveHtmlExportFiles(const std::string&) override { Add("move export files"); }
  void SendQueuedPings() override { Add("send pings"); }
  void CheckUsageUpload() override { Add("check upload"); }
  void CloseUsageStatistics() override { Add("close statistics"); }

  std::vector<std::string> Calls() {
    std::lock_guard guard(lock_);
    return calls_;
  }
  void Clear() {
    std::lock_guard guard(lock_);
    calls_.clear();
  }

 private:
  void Add(const std::string& call) {
    std::lock_guard guard(lock_);
    calls_.push_back(call);
  }
  std::mutex lock_;
  std::vector<std::string> calls_;
};

class WindowLinksTest : public test::IndexLibraryTest {
 protected:
  void SetUp() override {
    test::IndexLibraryTest::SetUp();
    dataFolder_ = platform::JoinPath(test::TestRoot(), "data");
    std::filesystem::create_directories(dataFolder_);
    ResetUsageLogState();
    UsageLogContext context;
    context.dataFolder = [this] { return dataFolder_; };
    SetUsageLogContext(context);
    LogSessionStart();  // lines reach "usage.log"
    SetMailClientLink(&links_);
    SetInstallLink(&links_);
    SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &threadCalls_));
  }
  void TearDown() override {
    SetWorkerThreads(nullptr);
    SetMailClientLink(nullptr);
    SetInstallLink(nullptr);
    SetLaunchHotKeyGrabber({});
    SetUsageLogContext({});
    ResetUsageLogState();
    SetProgramClosing(false);
    SetClosingMutex(false);
  }
  std::string Log(const std::string& name) const {
    std::string text;
    ReadWholeFile(platform::JoinPath(dataFolder_, name), text);
    return text;
  }

  TRecordingLinks links_;
  std::string dataFolder_;
  std::vector<std::string> threadCalls_;
};

TEST_F(WindowLinksTest, TheStartUpTheFirstIdlePassAndTheEndCallTheLinksInOrder) {
  struct Case {
    std::vector<std::string> arguments;
    bool remembers;
  };
  for (const Case& c : {Case{{"foo"}, true}, Case{{"-deskbandsearch", "x"}, false}}) {
    SCOPED_TRACE(c.arguments.front());
    links_.Clear();
    // Threads of this run (the close stops them).
    SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &threadCalls_));
    TStartupFacts facts;
    facts.arguments = c.arguments;
    {
      TDesktopMainForm window(facts);
      std::vector<std::string> expected = {"open statistics in " + Identity().dataFolder, "begin session"};
      // The window state is back before the command line's text is put in.
      if (c.remembers) expected.push_back("first search ''");
      expected.push_back("send pings");
      EXPECT_EQ(links_.Calls(), expected);
      window.AppIdle();
      window.AppIdle();
      expected.push_back("check upload");  // once, after the first pass
      EXPECT_EQ(links_.Calls(), expected);
      window.close();
      expected.push_back("stop body extractor");
      EXPECT_EQ(links_.Calls(), expected);
      links_.Clear();
    }
    EXPECT_EQ(links_.Calls(), (std::vector<std::string>{"cleanup mapi log off", "close statistics"}));
    EXPECT_NE(Log("usage.log").find("CleanUpMAPI."), std::string::npos);
    SetProgramClosing(false);
    SetClosingMutex(false);
    LogSessionStart();
  }
}

TEST_F(WindowLinksTest, SuspendAndResumeQueueTheOutlookEventsAndAPowerChangeReadsTheBattery) {
  CreateVarConduits();
  WMPowerBroadcast(platform::PowerNotice::Suspend);
  WMPowerBroadcast(platform::PowerNotice::Resume);
  EXPECT_TRUE(links_.Calls().empty()) << "the work runs on the scanner thread";
  ASSERT_EQ(UIVarConduit().events.size(), 2u);
  for (const TScannerThreadEvent& event : UIVarConduit().events) event.Run();
  EXPECT_EQ(links_.Calls(), (std::vector<std::string>{"outlook release", "outlook restart"}));
  for (const char* log : {"usage.log", "emailscan.log"}) {
    const std::string text = Log(log);
    const size_t release = text.find("Posting OutlookRelease event");
    ASSERT_NE(release, std::string::npos) << log << ": " << text;
    EXPECT_NE(text.find("Posting OutlookRestart event", release), std::string::npos) << log;
  }
  GetScannerVarConduit(true)->SetOnBattery(!OnBatteryPower());
  WMPowerBroadcast(platform::PowerNotice::PowerSourceChange);
  EXPECT_EQ(GetScannerVarConduit(true)->GetOnBattery(), OnBatteryPower());
}

// A colour of the panel's own palette.
QColor PanelColour(QMainWindow& window, const char* name) {
  QWidget* panel = window.findChild<QWidget*>(name);
  return panel ? panel->palette().color(QPalette::Window) : QColor();
}

TEST_F(WindowLinksTest, SchemeColoursFollowThePalette) {
  TDesktopMainForm window{TStartupFacts{}};
  ASSERT_NE(window.Frame(), nullptr);
  const TSchemeColours first = SchemeColoursOf(window.palette());
  EXPECT_EQ(PanelColour(window, "BottomMarginPanel"), first.dock);
  EXPECT_EQ(PanelColour(window, "Splitter1"), first.dock);
  EXPECT_EQ(PanelColour(window, "ListPanePanel"), first.border);
  EXPECT_EQ(PanelColour(window, "SearchesPanel"), first.border);
  // A new scheme reaches the panels with the palette change.
  QPalette palette = window.palette();
  palette.setColor(QPalette::Button, QColor(10, 20, 30));
  palette.setColor(QPalette::Dark, QColor(200, 100, 50));
  window.setPalette(palette);
  EXPECT_EQ(PanelColour(window, "BottomMarginPanel"), QColor(10, 20, 30));
  EXPECT_EQ(PanelColour(window, "ViewPanePanel"), QColor(200, 100, 50));
  window.close();
}

TEST_F(WindowLinksTest, MinimisingGoesToTheTrayOnlyWhenBothSwitchesSayYesAndTheLaunchKeyComesBack) {
  // The program's desktop entry with a launch key.
  const std::string applications = SpecialFolderPath(kShellPrograms);
  std::filesystem::create_directories(applications);
  std::ofstream(platform::JoinPath(applications, "ondo.desktop"))
      << "[Desktop Entry]\nType=Application\nName=Ondo\nExec=ondo\nX-Ondo-HotKey=582\n";  // Ctrl+F
  std::vector<uint16_t> grabbed;
  SetLaunchHotKeyGrabber([&](uint16_t key, uint8_t) { grabbed.push_back(key); });
  struct Case {
    const char* iconInTray;
    bool minimizeToTray;
    bool hides;
  };
  for (const Case c : {Case{"Yes", true, true}, Case{"No", true, false}, Case{"Yes", false, false}}) {
    SCOPED_TRACE(std::string(c.iconInTray) + (c.minimizeToTray ? " tray" : " no tray"));
    WriteProductRegString("IconInSystemTray", c.iconInTray, true);
    TDesktopMainForm window{TStartupFacts{}};
    GetScannerVarConduit(true)->SetMinimizeToSysTray(c.minimizeToTray);
    window.show();
    grabbed.clear();
    window.Frame()->MinimizeWindow(false);
    EXPECT_EQ(window.isHidden(), c.hides);
    EXPECT_EQ(window.isMinimized(), !c.hides);
    EXPECT_TRUE(grabbed.empty());
    window.BringToFront();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(grabbed, std::vector<uint16_t>{70}) << "applied again once";
    window.close();
    SetProgramClosing(false);
    SetClosingMutex(false);
  }
  // Minimised by the window manager, the window goes on to the tray.
  WriteProductRegString("IconInSystemTray", "Yes", true);
  TDesktopMainForm window{TStartupFacts{}};
  GetScannerVarConduit(true)->SetMinimizeToSysTray(true);
  window.show();
  window.setWindowState(Qt::WindowMinimized);
  const QDeadlineTimer until(10000);
  while (!window.isHidden() && !until.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(window.isHidden());
  window.close();
}

}  // namespace
}  // namespace ondo
