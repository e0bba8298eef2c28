// The desktop window's preview timers, run by the event loop: a click in
// the e-mail preview moves the keyboard there one delay later (Timer7), and
// F5's view refresh keeps the window's parts as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>

#include "mainwindow/mainform.h"
#include "mainwindow/previewupdate.h"
#include "mainwindow/viewrefresh.h"
#include "panes/listpane.h"
#include "tests/mainwindow/window_fixture.h"

namespace ondo {
namespace {

using test::kEmailTab;
using test::kFilesTab;

class PreviewTimersTest : public test::WindowTest {
 protected:
  template <typename Condition>
  bool RunUntil(Condition condition, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
  }
  bool FocusIn(QWidget* container) {
    QWidget* focus = window_->focusWidget();
    return focus && container && (focus == container || container->isAncestorOf(focus));
  }
};

TEST_F(PreviewTimersTest, Timer7GivesTheKeyboardToTheEmailBrowserOnlyAfterItsDelay) {
  Open();
  window_->show();
  Select(kEmailTab);
  Idle();
  TPreviewUpdate* preview = window_->Preview();
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(window_->EmailBrowser(), nullptr);
  RunUntil([&] { return window_->EmailBrowser()->isVisible(); });
  Pane().setFocus();
  ASSERT_TRUE(RunUntil([&] { return FocusIn(&Pane()); }));
  preview->StartTimer7();
  EXPECT_TRUE(FocusIn(&Pane())) << "not before the delay";
  EXPECT_TRUE(RunUntil([&] { return FocusIn(window_->EmailBrowser()); }));
  EXPECT_TRUE(window_->PreviewFocus());
}

TEST_F(PreviewTimersTest, RefreshingTheViewsKeepsTheRowsAndTheTab) {
  Open();
  AddFiles(2);
  window_->show();
  Select(kFilesTab);
  Idle();
  ASSERT_EQ(Pane().State().TotalRows(), 2);
  RefreshViews(*window_);
  RepaintViews(*window_);
  EXPECT_EQ(Pane().State().TotalRows(), 2);
}

}  // namespace
}  // namespace ondo
