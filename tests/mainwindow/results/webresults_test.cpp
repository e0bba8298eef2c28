// The web tab in the desktop window over an engine of the test on
// 127.0.0.1: Go fetches the engine's page, its records become the rows and
// the pages of the tab's browser pool (the first ordinary one shown and
// selected, the sponsored one never preloaded), the wait ends; the web
// buttons count their clicks and show the pool's reports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QToolButton>

#include "core/logs/usagelog.h"
#include "mainwindow/window/clickcounters.h"
#include "mainwindow/window/statusbar.h"
#include "mainwindow/preview/webbuttons.h"
#include "panes/preview/multibrowser.h"
#include "scanning/usersearch/searchstate.h"
#include "search/web/websearch.h"
#include "store/tabs/columnsets.h"
#include "tests/core/loopback_http.h"
#include "tests/mainwindow/window_fixture.h"

namespace ondo {
namespace {

constexpr const char* kResultPage =
    "<html><table><td class=ch nowrap bgcolor=#fff><a href=/url?sa=L&q=http://ad.example/buy "
    "onMouseOver=\"x\">An ad</a><br><font size=-1>Buy now<br></td></table>"
    "<p class=g><a href=http://one.example/>Site <b>one</b></a><br><font size=-1>First<br><font>x</font>\n"
    "<p class=g><a href=http://two.example/>Site two</a><br><font size=-1>Second<br><font>x</font>\n</html>";

class WebResultsTest : public test::WindowTest {
 protected:
  bool WaitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }
};

TEST_F(WebResultsTest, GoFillsTheRowsAndThePoolAndShowsTheFirstOrdinaryPage) {
  test::LoopbackHttpServer engine([](const test::HttpSeen&) {
    test::HttpAnswer answer;
    answer.body = kResultPage;
    return answer;
  });
  Open("[General]\nEnableWebTab=1\n[WebSearch]\nEngineAddress=" + engine.Url("") + "\n");
  Select(kWebTabId);
  const TabInfoPtr web = LookupTabInfo(0, kWebTabId);
  ASSERT_TRUE(web && web->Browser) << "the web tab has its pool";
  window_->SetMainSearchText("koala");
  Header().GoButtonClick();
  EXPECT_TRUE(window_->WebResultsPending());
  EXPECT_NE(QApplication::overrideCursor(), nullptr) << "the wait cursor while the page comes";
  ASSERT_TRUE(WaitUntil([&] { return !window_->WebResultsPending(); }));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ASSERT_EQ(engine.Requests().size(), 1u);
  EXPECT_NE(engine.Requests()[0].path.find("&q=koala"), std::string::npos) << engine.Requests()[0].path;

  EXPECT_EQ(Pane().State().TotalRows(), 3);
  TUserSearch& search = GetSearchVarConduit().GetUserSearch();
  ASSERT_GE(search.WebRowCount(), 3);
  EXPECT_EQ(search.WebRow(0).record->kind, kSponsoredWebResult);
  TMultiBrowser& pool = *web->Browser;
  EXPECT_EQ(pool.PageCount(), 3);
  EXPECT_EQ(pool.CurrentKey(), "1") << "the first ordinary record's page";
  EXPECT_EQ(window_->CurrentTabBrowser(), &pool);
  // The sponsored page is in no load queue.
  for (int32_t page : pool.LoadQueue()) EXPECT_NE(page, 0);
  EXPECT_TRUE(window_->ListFocus());
  // The previewed row's record in the status bar and its address in the URL box.
  window_->UpdateItemStatus(1, true);
  auto* buttons = window_->findChild<TWebButtons*>("WebButtons");
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->UrlEdit()->text(), "http://one.example/");
  EXPECT_EQ(window_->StatusPanels()->PanelText(1), "Site one");
  EXPECT_EQ(window_->StatusPanels()->PanelText(2), search.WebRow(1).record->snippet);
  window_->UpdateItemStatus(7, true);
  EXPECT_EQ(window_->StatusPanels()->PanelText(1), "") << "a row with no record empties the panels";
  EXPECT_EQ(buttons->UrlEdit()->text(), "http://one.example/") << "and leaves the URL box";

  // A new Go clears the pool before its page comes.
  window_->SetMainSearchText("wombat");
  window_->SetSearchChanged(true);
  Header().GoButtonClick();
  EXPECT_EQ(pool.PageCount(), 0);
  ASSERT_TRUE(WaitUntil([&] { return !window_->WebResultsPending(); }));
  EXPECT_EQ(pool.PageCount(), 3);
}

TEST_F(WebResultsTest, TheWebButtonsCountTheirClicksAndShowThePoolsReports) {
  Open("[General]\nEnableWebTab=1\n");
  auto* buttons = window_->findChild<TWebButtons*>("WebButtons");
  ASSERT_NE(buttons, nullptr);
  auto* back = buttons->Panel()->findChild<QToolButton*>("BackButton");
  auto* forward = buttons->Panel()->findChild<QToolButton*>("ForwardButton");
  auto* refresh = buttons->Panel()->findChild<QToolButton*>("RefreshButton");
  ASSERT_TRUE(back && forward && refresh);
  Select(kWebTabId);
  EXPECT_TRUE(buttons->Panel()->isVisibleTo(window_.get()));
  ResetClickCounts();
  back->setEnabled(true);
  forward->setEnabled(true);
  back->click();
  forward->click();
  refresh->click();
  refresh->click();
  const std::vector<int> counts = ClickCounts();
  EXPECT_EQ(counts[4], 1);
  EXPECT_EQ(counts[5], 1);
  EXPECT_EQ(counts[6], 2);
  // What the web tab's pool reports for its current page.
  window_->EnableBackForward(false, true);
  EXPECT_FALSE(back->isEnabled());
  EXPECT_TRUE(forward->isEnabled());
  window_->SetUrlBoxText("http://one.example/");
  EXPECT_EQ(buttons->UrlEdit()->text(), "http://one.example/");
}

}  // namespace
}  // namespace ondo
