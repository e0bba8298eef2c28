// The desktop main window's duties around the worker threads and the start-up
// services: the scan states are read back while it is made (from the second
// run on) and saved when it closes; the scan timers; crash reports
// from other threads; the passes of the main loop.
#include "mainwindow/window/mainform.h"

#include <QLabel>
#include <QSplitter>

#include "mainwindow/window/splitter1.h"
#include <QTextBrowser>

#include "mainwindow/window/mainforms.h"
#include "mainwindow/window/windowstate.h"
#include "mainwindow/startup/scanscheduling.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/adminini.h"
#include "core/logs/crashreport.h"
#include "core/mainlooppasses.h"
#include "core/logs/metrics.h"
#include "core/processstate.h"
#include "core/singleinstance.h"
#include "core/startupservices.h"
#include "core/workerthreads.h"
#include "panes/preview/multibrowser.h"
#include "store/tabs/columnsets.h"
#include "store/tabs/tabtable.h"
#include "platform/folders.h"
#include "tests/core/fakethreads.h"
#include "tests/core/logs/report_test_host.h"
#include "tests/store/index_test_util.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

// The window's result list and header paint under the index library's UI
// access lock: the library is bound as the program binds it.
class MainFormTest : public test::IndexLibraryTest {
 protected:
  void TearDown() override { Reset(); }
  static void Reset() {
    SetWorkerThreads(nullptr);
    SetStateIni(nullptr);
    SetProgramClosing(false);
    SetClosingMutex(false);
  }
  std::vector<std::string> calls;
};

TEST_F(MainFormTest, StatesLoadWhileTheWindowIsMadeFromTheSecondRunAndSaveOnClose) {
  struct Case {
    const char* settings;
    bool loads;
  };
  const Case cases[] = {
      {"", false},  // the first run only turns restoring on
      {"[General]\nRestoreScanStates=0\n", false},
      {"[General]\nRestoreScanStates=1\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    const std::string path = platform::JoinPath(test::TestRoot(), "state.ini");
    std::ofstream(path) << c.settings;
    TAdminIni ini(path);
    SetStateIni(&ini);
    calls.clear();
    SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &calls));
    // The start-up's order: the threads, the window, the user interface ready.
    StartWorkerThreads();
    std::unique_ptr<TMainWindowBase> window = std::make_unique<TDesktopMainForm>(TStartupFacts{});
    WorkerThreads().SetUIReady();
    window->Widget()->close();
    window->Widget()->close();  // a second close attempt saves nothing again
    std::vector<std::string> expected = {"resume search", "resume scanner", "wait ready 60000", "sync"};
    if (c.loads) expected.push_back("load states");
    for (const char* call : {"ui ready", "save states", "terminate scanner", "wait finished 1000", "terminate search"}) {
      expected.push_back(call);
    }
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(TAdminIni(path).ReadBool("General", "RestoreScanStates", false)) << "the next run restores";
    window.reset();
    Reset();
  }
}

TEST_F(MainFormTest, ScannerStoppedBeforeTheCloseSavesNothing) {
  SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &calls));
  TDesktopMainForm window{TStartupFacts{}};
  WorkerThreads().TerminateScanner();
  calls.clear();
  window.close();
  // Only the search thread is left to stop.
  EXPECT_EQ(calls, std::vector<std::string>{"terminate search"});
}

// The scan timers run while the desktop window lives; the embedded window
// keeps its own off.
TEST_F(MainFormTest, TheDesktopWindowRunsTheScanTimers) {
  SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &calls));
  TDesktopMainForm window{TStartupFacts{}};
  TFormTimers* timers = window.FormTimers();
  ASSERT_NE(timers, nullptr);
  const struct {
    QTimer* timer;
    int interval;
  } cases[] = {{timers->DailyScanTimer(), 10000},  {timers->ScanPriorityTimer(), 1000},
               {timers->NewDayTimer(), 10000},     {timers->SendNowLog(), 3600000},
               {timers->SearchUsageLogTimer(), 5000}};
  for (const auto& c : cases) {
    EXPECT_TRUE(c.timer->isActive()) << c.timer->objectName().toStdString();
    EXPECT_EQ(c.timer->interval(), c.interval);
  }
  EXPECT_FALSE(timers->ModalCheckTimer()->isActive());
  TOutlookMainForm embedded{TStartupFacts{}};
  EXPECT_FALSE(embedded.FormTimers()->DailyScanTimer()->isActive());
  EXPECT_TRUE(timers->DailyScanTimer()->isActive());
  window.EnableScanTimers(false);
  for (const auto& c : cases) EXPECT_FALSE(c.timer->isActive());
}

// A report from a worker thread is written when the window handles it on
// the user-interface thread, and the window goes on.
TEST_F(MainFormTest, WorkerThreadReportsAreHandledThroughTheWindow) {
  test::TestReportHost host;
  SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &calls));
  auto window = std::make_unique<TDesktopMainForm>(TStartupFacts{});
  std::thread scanner([] {
    RunReportingExceptions("TScannerThread", [] { throw std::runtime_error("Scanner failed on /home/bob/x.txt"); });
  });
  scanner.join();
  EXPECT_FALSE(host.Exists("crash.log")) << "the report waits for the window";
  const QDeadlineTimer until(10000);
  while (!host.Exists("crash.log") && !until.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  const std::string log = host.File("crash.log");
  EXPECT_NE(log.find("Scanner failed on x.txt\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Automatically generated description:\r\nUnhandled exception in thread TScannerThread"),
            std::string::npos);
  EXPECT_TRUE(platform::IsWindow(window->Handle())) << "the window goes on";
  // Once the window is gone, reports are written where they arise again.
  window.reset();
  std::thread late([] { ReportError("late (NON CRASH)", "after the window", false, false, false); });
  late.join();
  EXPECT_NE(host.File("crash.log").find("after the window"), std::string::npos);
}

// The passes of the main loop: each clears the idle-time cache and counts
// into the metrics, the first completes the start-up metrics, and the timing
// setting is asked once.
TEST_F(MainFormTest, MainLoopPassesCountAndCompleteTheStartupMetrics) {
  StartupMetrics() = TStartupMetrics();
  MarkStartupStart();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a start-up that takes time
  int asked = 0, passes = 0;
  TMainLoopPasses loop([&] { return ++asked, true; }, [&] { ++passes; });
  // A loop that waits between events, as the program's does.
  QEventLoop events;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (loop.Passes() >= 3) events.quit();
  });
  tick.start(5);
  QTimer::singleShot(10000, &events, &QEventLoop::quit);
  events.exec();
  EXPECT_GE(loop.Passes(), 3);
  EXPECT_EQ(passes, loop.Passes());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(loop.Watched());
  EXPECT_EQ(StartupMetrics().idleTotal, loop.Passes());
  EXPECT_GT(StartupMetrics().startupTime, 0);
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

// The window made from its start-up facts, closed, and made again.
TEST_F(MainFormTest, PlacementSurvivesTheCloseAndTheFactsShapeTheWindow) {
  const std::string path = platform::JoinPath(test::TestRoot(), "state.ini");
  std::ofstream(path) << "";
  TAdminIni ini(path);
  SetStateIni(&ini);
  SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &calls));
  TStartupFacts facts;
  facts.arguments = {"foo", "bar"};
  facts.adminMode = false;
  {
    TDesktopMainForm window(facts);
    EXPECT_EQ(MainFormOf(kDesktopInterface), &window);
    EXPECT_EQ(window.windowTitle().toStdString(), ProductName());
    EXPECT_EQ(window.GetMainSearchText(), " foo bar");
    EXPECT_FALSE(window.AdminModeLabel1()->isVisible());
    EXPECT_EQ(window.IdleGuard().Value(), 1) << "armed";
    // Offscreen the engine may not run: the plain browser takes its place.
    EXPECT_NE(qobject_cast<QTextBrowser*>(window.EmailBrowser()), nullptr);
    EXPECT_EQ(window.EmailBrowser()->parentWidget(), window.ViewPanePanel());
    window.close();
    EXPECT_EQ(window.IdleGuard().Value(), 2) << "shut down";
  }
  EXPECT_EQ(MainFormOf(kDesktopInterface), nullptr);
  EXPECT_EQ(ini.ReadInteger("Window", "State", -1), 2);
  // The first-run placement, fitted to the screen's free area (the
  // offscreen screen may be smaller than the default window).
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const TWindowPlacement fitted =
      FitPlacementToArea(TWindowPlacement{}, {area.x(), area.y(), area.width(), area.height()});
  EXPECT_EQ(ini.ReadInteger("Window", "Left", -1), fitted.left);
  EXPECT_EQ(ini.ReadInteger("Window", "Width", -1), fitted.width);
  Reset();
  SetStateIni(&ini);
  SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &calls));
  ini.WriteInteger("Window", "State", 0);
  ini.WriteInteger("Window", "Width", 500);
  facts.arguments = {"-adminmode"};
  facts.adminMode = true;
  TDesktopMainForm window(facts);
  EXPECT_EQ(window.width(), 500);
  EXPECT_TRUE(window.AdminModeLabel1()->isVisible());
  EXPECT_EQ(window.BottomMarginPanel()->height(), kAdminMarginHeight);
  EXPECT_EQ(window.GetMainSearchText(), "");
  EXPECT_TRUE(window.isVisible());
  window.close();
  // A minimised start stays hidden until it is brought to the front.
  Reset();
  SetStateIni(&ini);
  SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &calls));
  facts.startedMinimized = true;
  TDesktopMainForm hidden(facts);
  EXPECT_TRUE(hidden.StartedHidden());
  EXPECT_FALSE(hidden.isVisible());
  hidden.close();
  EXPECT_EQ(ini.ReadInteger("Window", "State", -1), 0);
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

TEST_F(MainFormTest, PaneLayoutsDriveSplitter1) {
  SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &calls));
  TDesktopMainForm window{TStartupFacts{}};
  window.Splitter1()->setHandleWidth(9);
  window.Splitter1()->resize(400, 300);
  EXPECT_EQ(window.SplitterMinSize(), 39);
  window.SetPaneLayout(kPreviewRight, 200, 0);
  EXPECT_EQ(window.Splitter1()->sizes().front(), 200);
  window.SetPaneLayout(kPreviewOnly, 0, 0);
  EXPECT_FALSE(window.ListPanePanel()->isVisibleTo(&window));
  EXPECT_EQ(window.PaneLayout().previousLayout, kPreviewRight);
  window.SetPaneLayout(kPreviewRight, window.PaneLayout().rememberedWidth, 0);
  EXPECT_TRUE(window.ListPanePanel()->isVisibleTo(&window));
  EXPECT_EQ(window.Splitter1()->sizes().front(), 200);
  // The picture's click waits for the idle pass, which collapses the
  // preview; the next click restores it.
  window.Splitter1()->SetClickState(2);
  window.AppIdle();
  EXPECT_EQ(window.Splitter1()->ClickState(), 0);
  EXPECT_TRUE(window.PaneLayout().previewCollapsed);
  EXPECT_EQ(window.Splitter1()->sizes().back(), 0);
  window.Splitter1()->SetClickState(2);
  window.AppIdle();
  EXPECT_FALSE(window.PaneLayout().previewCollapsed);
  EXPECT_EQ(window.Splitter1()->sizes().front(), 200);
  // A double click on the handle switches the split direction.
  window.Splitter1()->DoubleClicked();
  EXPECT_EQ(window.Splitter1()->orientation(), Qt::Vertical);
  EXPECT_EQ(window.PaneLayout().rememberedHeight, 150) << "half the panel the first time";
  window.Splitter1()->DoubleClicked();
  EXPECT_EQ(window.Splitter1()->orientation(), Qt::Horizontal);
  window.close();
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

TEST_F(MainFormTest, SearchesAreCountedByOrigin) {
  TDesktopMainForm::CountSearchByOrigin(true, true);  // no store: nothing
  const std::string path = platform::JoinPath(test::TestRoot(), "state.ini");
  std::ofstream(path) << "[General]\nInternalDisk=4\n";
  TAdminIni ini(path);
  SetStateIni(&ini);
  TDesktopMainForm::CountSearchByOrigin(true, true);
  TDesktopMainForm::CountSearchByOrigin(true, false);
  TDesktopMainForm::CountSearchByOrigin(false, true);
  TDesktopMainForm::CountSearchByOrigin(false, false);
  const std::pair<const char*, int> counts[] = {
      {"VantrelbarWeb", 1}, {"InternalWeb", 1}, {"VantrelbarDisk", 1}, {"InternalDisk", 5}};
  for (const auto& [key, count] : counts) EXPECT_EQ(ini.ReadInteger("General", key, 0), count) << key;
  // The file follows once, a little later.
  const auto fileCount = [&path] { return TAdminIni(path).ReadInteger("General", "InternalDisk", 0); };
  EXPECT_EQ(fileCount(), 4);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (fileCount() != 5 && std::chrono::steady_clock::now() < until)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  TAdminIni reread(path);
  for (const auto& [key, count] : counts) EXPECT_EQ(reread.ReadInteger("General", key, 0), count) << key;
  SetStateIni(nullptr);
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

TEST_F(MainFormTest, TheWebTabGetsItsBrowserPoolInThePreviewPanel) {
  const std::string path = platform::JoinPath(test::TestRoot(), "state.ini");
  std::ofstream(path) << "[General]\nMaxBrowsersPerMultibrowser=3\n";
  TAdminIni ini(path);
  SetStateIni(&ini);
  SetWorkerThreads(std::make_unique<test::TFakeThreads>(true, true, &calls));
  TabInfoPtr web = AppendTabInfo(0);
  web->TabId = kWebTabId;
  TabInfoPtr files = AppendTabInfo(0);
  {
    TDesktopMainForm window(TStartupFacts{});
    ASSERT_TRUE(web->Browser);
    EXPECT_EQ(web->Browser->SlotCount(), 3);
    EXPECT_FALSE(web->Browser->Active()) << "off until the web tab shows";
    EXPECT_FALSE(files->Browser);
    window.close();
    web->Browser.reset();
  }
  ClearTabTable(0);
}

}  // namespace
}  // namespace ondo
