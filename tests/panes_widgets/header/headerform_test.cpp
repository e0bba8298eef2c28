// The header bar over window 0's tab table (offscreen).
#include "panes/header/headerform.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <stdexcept>

#include "core/logs/usagelog.h"
#include "panes/header/customizepanel.h"
#include "panes/list/listpanestate.h"
#include "panes/dialogs/tabmanagerhost.h"
#include "scanning/usersearch/searchstate.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "search/web/websearch.h"
#include "tests/core/loopback_http.h"
#include "tests/panes/fake_mainformlink.h"
#include "tests/store/store_test_util.h"
#include "tests/store/tabtable_test_util.h"

namespace ondo::test {
namespace {

class HeaderFormTest : public TabTableTest {
 protected:
  void SetUp() override {
    TabTableTest::SetUp();
    // The table comes first because the bar gets its buttons from the tabs in it. BuildTabBar then
    // calls back with a tab id for each button it needs.
    LoadTabTable(0);
    header_ = std::make_unique<TDesktopHeaderForm>();
    header_->BuildTabBar([](int32_t tabId) {
      auto* button = new QPushButton(QString::number(tabId));
      button->resize(60, 20);
      return button;
    });
  }
  void TearDown() override {
    // The form goes before the base class tears down the tab table that it was built on.
    header_.reset();
    TabTableTest::TearDown();
  }
  // Stands in for the main form: a test sets the search text here and reads from calls what the
  // header asked for. Declared before header_, so it is destroyed after it.
  RecordingMainFormLink link_;
  std::unique_ptr<TDesktopHeaderForm> header_;
};

TEST_F(HeaderFormTest, ACommentIsLoggedAndRunsNothing) {
  UsageLogContext context;
  context.dataFolder = [] { return TestRoot(); };
  SetUsageLogContext(context);
  LogSessionStart();
  // The leading semicolon marks a comment. The log gets the rest of the text, no call reaches the
  // main form, and searchChanged stays set because no search has used up the change.
  link_.mainSearchText = ";note";
  link_.searchChanged = true;
  header_->GoButtonClick();
  // The session ends before the log is read, and the empty context keeps later tests from logging
  // into this folder.
  LogSessionEnd();
  SetUsageLogContext({});
  EXPECT_NE(ReadTestFile(TestPath("usage.log")).find("User Comment: note"), std::string::npos);
  EXPECT_TRUE(link_.calls.empty());
  EXPECT_TRUE(link_.searchChanged);
}

TEST_F(HeaderFormTest, AHiddenTabSelectsTheFirstVisibleEnabledOne) {
  // The ids used here are 0 for Files, 1 for Web, 2 for Email, 3 for Attachments and 6 for
  // Contacts.
  header_->SelectTab(0, false);
  EXPECT_EQ(header_->CurrentTabId(), 0);
  EXPECT_TRUE(link_.Called("ChangeToTab 0"));
  header_->ShowTabButton(2, false);
  header_->ShowTabButton(6, false);
  EXPECT_FALSE(header_->TabButtonShown(2));
  header_->SelectTab(6, false);  // hidden: Email hidden, Files is shown
  EXPECT_EQ(header_->CurrentTabId(), 0);
  header_->ShowTabButton(0, false);
  header_->SelectTab(6, false);  // Web is switched off: Attachments
  EXPECT_EQ(header_->CurrentTabId(), 3);
  EXPECT_TRUE(link_.Called("ChangeToTab 3"));
  // Shown again, the Email button goes first and Contacts after Files.
  header_->ShowTabButton(0, true);
  header_->ShowTabButton(2, true);
  header_->ShowTabButton(6, true);
  const TPanelLayout& bar = header_->TabBar()->Layout();
  EXPECT_EQ(bar.PositionInRow(LookupTabInfo(0, 2)->TabButtonId), 0);
  EXPECT_EQ(bar.PositionInRow(LookupTabInfo(0, 6)->TabButtonId), bar.PositionInRow(LookupTabInfo(0, 0)->TabButtonId) + 1);
  // Asks to hide the tabs one after another; the request that would leave the bar empty is not
  // carried out.
  for (const TabInfoPtr& tab : TabTable(0)) header_->ShowTabButton(tab->TabId, false);
  EXPECT_EQ(bar.ShownIds().size(), 1u);  // the last button stays
}

TEST_F(HeaderFormTest, TheTabManagerSeesAndChangesTheBarsButtons) {
  // The host is given only the window number, yet it reports and changes the buttons of the header
  // built in SetUp.
  TTabTableManagerHost host(0);
  std::vector<int32_t> table;
  for (const TabInfoPtr& tab : TabTable(0)) table.push_back(tab->TabId);
  EXPECT_EQ(host.ShownTabIds(), table) << "the bar's order";
  EXPECT_TRUE(host.HiddenTabIds().empty());
  host.HideTab(2);
  EXPECT_FALSE(header_->TabButtonShown(2));
  EXPECT_EQ(host.HiddenTabIds(), std::vector<int32_t>{2});
  // Shown again by the manager: first on the bar.
  host.ShowTab(2);
  EXPECT_EQ(host.ShownTabIds().front(), 2);
  EXPECT_TRUE(host.HiddenTabIds().empty());
  header_->SelectTab(0, false);
  host.HideTab(0);
  host.GoToAnyVisibleTab();
  EXPECT_EQ(header_->CurrentTabId(), 2) << "the first shown tab in table order";
  host.LayOutBars();
  // The bar takes the width of its widest row, but no more than the header has.
  EXPECT_EQ(header_->TabBar()->width(), std::min(header_->width(), header_->TabBar()->Layout().MaxRowWidth()));
  // Without the bar the manager keeps its own list again.
  header_.reset();
  // Tab 0 was hidden on the bar but is listed here: hiding it changed the bar's buttons and not
  // the host's own list.
  EXPECT_EQ(host.ShownTabIds(), table);
}

TEST_F(HeaderFormTest, GoOnTheWebTabSendsTheEncodedQueryAndRemembersIt) {
  // Has to be written before SelectTab, since a tab that is switched off is passed over in favour
  // of another one.
  ini_.WriteBool("General", "EnableWebTab", true);
  header_->SetHistoryFile(TestPath("Searches.ini"));
  header_->SelectTab(1, false);
  ASSERT_EQ(header_->CurrentTabId(), 1);
  link_.mainSearchText = "a b&c#d";
  header_->GoButtonClick();
  // The space becomes a plus sign, and & and # become %26 and %23; left as they are, they would
  // end the query value early. The history keeps the text as it was typed.
  EXPECT_TRUE(link_.Called("AwaitWebResults a+b%26c%23d"));
  EXPECT_TRUE(link_.Called("CountSearchByOrigin 1"));
  EXPECT_EQ(link_.history, std::vector<std::string>{"a b&c#d"});
  header_->SelectTab(0, false);
  EXPECT_TRUE(link_.Called("ClearWebResults"));
}

// A result page of the engine's markup: one sponsored result, two ordinary.
constexpr const char* kResultPage =
    "<html><table><td class=ch nowrap bgcolor=#fff><a href=/url?sa=L&q=http://ad.example/buy "
    "onMouseOver=\"x\">An ad</a><br><font size=-1>Buy now<br></td></table>"
    "<p class=g><a href=http://one.example/>Site <b>one</b></a><br><font size=-1>First<br><font>x</font>\n"
    "<p class=g><a href=http://two.example/>Site two</a><br><font size=-1>Second<br><font>x</font>\n</html>";

TEST_F(HeaderFormTest, GoOnTheWebTabFetchesTheEnginePageIntoTheWebRows) {
  ini_.WriteBool("General", "EnableWebTab", true);
  int status = 200;
  // The handler holds status by reference, so the test can turn the same server from answering
  // with the page to failing.
  LoopbackHttpServer server([&status](const HttpSeen&) {
    HttpAnswer answer;
    answer.status = status;
    answer.body = status == 200 ? kResultPage : "gone";
    return answer;
  });
  link_.webEngineId = 0;
  // Sends the engine's requests to the loopback server, so the test needs no outside network.
  ini_.WriteString("WebSearch", "EngineAddress", server.Url(""));
  TListPaneState pane(0);
  TUserSearch& search = GetSearchVarConduit().GetUserSearch();
  int32_t first = -1;
  int arrivals = 0;
  // Takes the place of the pane that receives the results. arrivals goes up only after the rows
  // are filled, so a finished wait means that first and the rows are ready to check.
  link_.onWebResults = [&] {
    first = FillWebResults(GetSearchEngine(0), header_->WebFetch().Pages(), search, pane, nullptr);
    ++arrivals;
  };
  const auto waitForArrival = [&](int count) {
    // The reply comes in through the event loop, so waiting has to process events. After 30
    // seconds a lost reply fails the test instead of hanging it, and the equality below also fails
    // on more arrivals than expected.
    const QDeadlineTimer deadline(30000);
    while (arrivals < count && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return arrivals == count;
  };
  header_->SelectTab(1, false);
  ASSERT_EQ(header_->CurrentTabId(), 1);
  link_.mainSearchText = "a b&c#d";
  header_->GoButtonClick();
  ASSERT_TRUE(waitForArrival(1));
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string path = server.Requests()[0].path;
  EXPECT_EQ(path.rfind("/search?num=", 0), 0u) << path;
  EXPECT_NE(path.find("&q=a+b%26c%23d"), std::string::npos) << path;
  // One advertisement and two ordinary results, in page order as rows 0, 1 and 2.
  EXPECT_EQ(pane.TotalRows(), 3);
  EXPECT_EQ(first, 1);  // the first ordinary result, after the ad
  ASSERT_GE(search.WebRowCount(), 3);
  EXPECT_EQ(search.WebRow(0).record->kind, kSponsoredWebResult);
  EXPECT_EQ(search.WebRow(1).record->title, "Site one");
  EXPECT_EQ(search.WebRow(2).record->address, "two.example/");
  EXPECT_EQ(search.WebRow(2).state, 0);
  EXPECT_EQ(search.WebRow(2).progress, 0);

  // A failed fetch still ends in the handler, with no page: the count goes
  // to 0 and the rows keep their records.
  status = 500;
  header_->GoButtonClick();
  ASSERT_TRUE(waitForArrival(2));
  EXPECT_TRUE(header_->WebFetch().Pages().empty());
  EXPECT_EQ(pane.TotalRows(), 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(search.WebRow(1).record->title, "Site one");
}

}  // namespace
}  // namespace ondo::test
