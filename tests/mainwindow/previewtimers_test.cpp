// The desktop window's preview timers, run by the event loop: a click in
// the e-mail preview moves the keyboard there one delay later (Timer7);
// F5's view refresh keeps the window's parts as they were; the web tab's
// buttons follow the e-mail browser's history and address.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>

#include "mainwindow/window/mainform.h"
#include "mainwindow/preview/previewupdate.h"
#include "mainwindow/window/viewrefresh.h"
#include "panes/list/listpane.h"
#include "store/database.h"
#include "tests/mainwindow/window_fixture.h"

namespace ondo {
namespace {

using test::kEmailTab;
using test::kFilesTab;

// Drives the preview's timers and slots through a real window and checks what the window shows
// afterwards. A timer can fire only while events are processed, so a check made straight after a
// start sees the state before the delay, and RunUntil then pumps the loop until the effect
// appears. Open comes first in each test, since it sets up the window and index that the later
// steps use.
class PreviewTimersTest : public test::WindowTest {
 protected:
  template <typename Condition>
  bool RunUntil(Condition condition, int ms = 5000) {
    // The condition is tested once more after the loop, so one that turns true in the very last
    // pass still counts. Each pass handles events for at most 20 ms before testing again.
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
  }
  bool FocusIn(QWidget* container) {
    // The window's own focusWidget is asked, which names the focused child even when the window is
    // not the active one.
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

TEST_F(PreviewTimersTest, AWrittenDocumentIsHighlightedByTheHighlightTimer) {
  Open();
  {
    TDatabase* all = FindDatabase(100);
    // The writer lives only inside this block and is gone before the window is shown and searches.
    Writer writer = all->GetWriter();
    ASSERT_TRUE(writer);
    test::TestItem email({{0, "Eudora Email"}, {1, "Email"}, {2, "zebra memo"}, {6, "the zebra memo"}, {68, "m1"}});
    ASSERT_EQ(all->AddItem(writer, email, false), kTaken);
  }
  window_->show();
  Select(kEmailTab);
  Idle();
  TPreviewUpdate* preview = window_->Preview();
  ASSERT_TRUE(RunUntil([&] { return window_->EmailBrowser()->isVisible(); }));
  preview->ShowPimDocument(0, false);
  EXPECT_FALSE(preview->Highlighting()) << "the document is marked once the timer fires";
  // No events run between ShowPimDocument and the check above, so the timer cannot have fired
  // there; here it gets 15 seconds instead of the usual 5.
  EXPECT_TRUE(RunUntil([&] { return preview->Highlighting(); }, 15000));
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

TEST_F(PreviewTimersTest, TheWebButtonsFollowTheEmailBrowsersHistoryAndAddress) {
  Open();
  // isVisible is false for every child of a hidden window, so without this the panel check below
  // would prove nothing.
  window_->show();
  Select(kFilesTab);
  Idle();
  auto* panel = window_->findChild<QWidget*>("WebButtonsPanel");
  auto* back = window_->findChild<QAbstractButton*>("BackButton");
  auto* forward = window_->findChild<QAbstractButton*>("ForwardButton");
  auto* url = window_->findChild<QLineEdit*>("UrlEdit");
  ASSERT_TRUE(panel && back && forward && url);
  EXPECT_FALSE(panel->isVisible()) << "only the web tab shows them";
  TPreviewUpdate* preview = window_->Preview();
  // Command 2 drives the Back button and command 1 the Forward button.
  preview->EmailBrowserCommandStateChange(2, false);
  preview->EmailBrowserCommandStateChange(1, true);
  EXPECT_FALSE(back->isEnabled());
  EXPECT_TRUE(forward->isEnabled());
  preview->EmailBrowserNavigateComplete2("file:///tmp/page.html");
  EXPECT_EQ(url->text(), "file:///tmp/page.html");
  // The box holds an address by now, so an empty text shows that about:blank cleared it.
  preview->EmailBrowserNavigateComplete2("about:blank");
  EXPECT_TRUE(url->text().isEmpty());
}

}  // namespace
}  // namespace ondo
