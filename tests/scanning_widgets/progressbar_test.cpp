/*
 * Puts a real progress bar in a small owner window and reads back its label, tool tip and painted
 * pixels after ShowScanner. Scan state is changed through the fixture's OnScanner and carried over
 * by SyncVarConduitToUI before the bar is asked to show it. The tests move the fixture's clock by
 * hand, since the label is refreshed at most every 300 ms and yielding shows only after 500 ms.
 * Events raised by the index library on another thread and mouse presses on the label are followed
 * too.
 */
#include "scanning/widgets/progressbar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include <thread>

#include "scanning/files/filescanner.h"
#include "scanning/widgets/progressbarlink.h"
#include "store/indexbinding.h"
#include "tests/core/logs/report_test_host.h"
#include "tests/scanning/scanner_fixture.h"

namespace ondo::test {
namespace {

TEST(ProgressLabelTextTest, PercentageOrYielding) {
  struct Case {
    const char* status;
    std::uint32_t yieldingTick, now;
    const char* text;
  };
  // A yielding tick of 0 means not yielding. Otherwise its age decides: 5000 - 4600 = 400 ms still
  // shows the percentage, 5000 - 4400 = 600 ms shows the yielding text. That text replaces only a
  // status with %p, so a stopped scan keeps its own words. A status with two %p has both filled
  // in.
  const Case cases[] = {
      {"Files: Indexing %p complete", 0, 5000, "Files: Indexing 9.50% complete"},
      {"Files: Indexing %p complete", 4600, 5000, "Files: Indexing 9.50% complete"},
      {"Files: Indexing %p complete", 4400, 5000, "Yielding to another program..."},
      {"Files: Indexing stopped", 4400, 5000, "Files: Indexing stopped"},
      {"%p and %p", 0, 5000, "9.50% and 9.50%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TScanningProgressBar::LabelText(c.status, 9.5, c.yieldingTick, c.now), c.text) << c.status;
  }
  EXPECT_EQ(TScanningProgressBar::StatusTabId(3), 2);
  EXPECT_EQ(TScanningProgressBar::StatusTabId(100), 100);
}

class ProgressBarTest : public ScannerTest {
 protected:
  void SetUp() override {
    ScannerTest::SetUp();
    owner.resize(400, 22);
    // The owner deletes the bar as its Qt child, so the raw pointer needs no delete. The owner
    // must be shown too, because isVisible is false for a child whose window is hidden.
    bar = new TScanningProgressBar(&owner);
    owner.show();
  }
  QWidget owner;
  TScanningProgressBar* bar = nullptr;
};

TEST_F(ProgressBarTest, ShowsTheScannerStatusAndPaintsTheBar) {
  RecordingScanner& s = Make(11);
  OnScanner([&] { s.StartScan(); });
  s.GetProgress().SetPercent(50);
  SyncVarConduitToUI();
  bar->ShowScanner(&s);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->width(), 240);
  EXPECT_EQ(bar->height(), 20);
  EXPECT_EQ(bar->Label()->objectName(), "ProgressLabelHint");
  EXPECT_EQ(bar->Label()->text().toStdString(), "Files: Indexing 50.00% complete");
  EXPECT_EQ(bar->Label()->toolTip().toStdString(),
            "Search results are not yet complete.  Click for indexing options.");
  // At 50 percent about 120 of the 240 pixels are filled, so x = 10 lies in the grey part and x =
  // 230 in the white rest; row 0 and column 0 belong to the darker frame.
  const QImage image = bar->grab().toImage();
  EXPECT_EQ(image.pixelColor(10, 10), QColor(0x99, 0x99, 0x99));
  EXPECT_EQ(image.pixelColor(230, 10), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(100, 0), QColor(0x66, 0x66, 0x66));
  EXPECT_EQ(image.pixelColor(0, 10), QColor(0x66, 0x66, 0x66));

  // The same progress within 300 ms keeps the label; after that it follows.
  OnScanner([&] { s.CompleteScan(); });
  SyncVarConduitToUI();
  bar->ShowScanner(&s);
  EXPECT_EQ(bar->Label()->text().toStdString(), "Files: Indexing 50.00% complete");
  clock.Advance(300);
  bar->ShowScanner(&s);
  EXPECT_EQ(bar->Label()->text().toStdString(), "No index");
  EXPECT_EQ(bar->Label()->toolTip().toStdString(), "Search results are complete.  Click for indexing options.");
  EXPECT_EQ(bar->grab().toImage().pixelColor(10, 10), QColor(Qt::white));  // no bar once complete

  // A progress not marked as shown, or no scanner, hides the bar.
  s.GetProgress().SetShown(false);
  // The clock has not moved since the last refresh, so hiding does not wait for the 300 ms.
  bar->ShowScanner(&s);
  EXPECT_FALSE(bar->isVisible());
  bar->ShowScanner(nullptr);
  EXPECT_FALSE(bar->isVisible());
}

// The file source's walk reaches the bar like any other scan.
TEST_F(ProgressBarTest, ShowsTheFileScannersWalk) {
  OnScanner([] {
    TFileScanner& files = CreateFileScanner();
    files.StartScan();
    files.GetProgress().SetPercent(25);
  });
  SyncVarConduitToUI();
  bar->ShowScanner(FileScanner());
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->Label()->text().toStdString(), "Files: Indexing 25.00% complete");
  EXPECT_EQ(bar->grab().toImage().pixelColor(10, 10), QColor(0x99, 0x99, 0x99));
  OnScanner([] { FreeFileScanner(); });
}

TEST_F(ProgressBarTest, YieldingReplacesThePercentageAfter500Ms) {
  RecordingScanner& s = Make(11);
  OnScanner([&] { s.StartScan(); });
  SyncVarConduitToUI();
  bar->SetYielding(true);
  clock.Advance(400);
  bar->ShowScanner(&s);
  EXPECT_EQ(bar->Label()->text().toStdString(), "Files: Indexing 0.00% complete");
  clock.Advance(300);
  bar->SetYielding(true);  // already yielding: the start stays
  // 700 ms have passed since the first call. Had the second one reset the start, the age would be
  // 0 and the percentage would show.
  bar->ShowScanner(&s);
  EXPECT_EQ(bar->Label()->text().toStdString(), "Yielding to another program...");
  bar->SetYielding(false);
  clock.Advance(300);
  bar->ShowScanner(&s);
  EXPECT_EQ(bar->Label()->text().toStdString(), "Files: Indexing 0.00% complete");
}

// The index library tells on its own thread: yielding reaches the main
// window's bar on the user-interface thread, errors reach the crash reporter.
TEST_F(ProgressBarTest, TheLibrarysListenerFeedsTheWindowsBarAndTheCrashReporter) {
  TestReportHost host;
  InstallIndexListenerSinks();
  auto* windowBar = static_cast<TScanningProgressBar*>(CreateMainWindowProgressBar(&owner));
  RecordingScanner& s = Make(11);
  OnScanner([&] { s.StartScan(); });
  SyncVarConduitToUI();
  std::thread library([] {
    TEventListener listener;
    listener.YieldingStarted();
    listener.ReportError("Index merge (NON CRASH)", "disk trouble", false, true);
  });
  library.join();
  // Checked before any event is processed: the error is reported within the library thread's own
  // call, while yielding needs processEvents to reach the bar.
  EXPECT_NE(host.File("crash.log").find("disk trouble"), std::string::npos);
  QCoreApplication::processEvents();
  clock.Advance(600);
  windowBar->ShowScanner(&s);
  EXPECT_EQ(windowBar->Label()->text().toStdString(), "Yielding to another program...");
  // The sinks are not part of the fixture, so they are cleared before the owner and its bar go.
  SetIndexListenerSinks({});
}

TEST_F(ProgressBarTest, OnlyALeftClickOnTheLabelIsForwarded) {
  int clicks = 0;
  bar->OnClick = [&] { ++clicks; };
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(bar->Label(), &press);
  }
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ondo::test
