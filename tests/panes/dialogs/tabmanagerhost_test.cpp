/*
 * Runs the tab manager's host and model over a real tab table, first with no tab bar link and then
 * with one. Without a link the host shows the table's tabs and keeps the hidden ids itself; with a
 * link both id lists come from it and a change is passed on to it. The fixture fills the table of
 * window 0 and makes Files the current tab, which is where the first test's switch to Orders
 * starts.
 */
#include "panes/dialogs/tabmanagerhost.h"

#include <gtest/gtest.h>

#include "store/tabs/tabfacts.h"
#include "store/tabs/tabtable.h"
#include "tests/panes/options_fixture.h"

namespace ondo {
namespace {

class TabTableHostTest : public test::OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    ClearTabTable(kWindow);
    Append(0, "Files", kTableTab);
    Append(kWebTabId, "Web", kTableTab);  // switched off without "EnableWebTab"
    Append(1000, "Orders", kTableTab);
    Append(1001, "Saved", kServerSearchTab);
    SetCurrentTabInfo(kWindow, LookupTabInfo(kWindow, 0));
  }
  // The table and the link outlive the fixture, so both are emptied for the next test. A link left
  // in place would also hold references to a finished test's locals.
  void TearDown() override {
    ClearTabTable(kWindow);
    SetTabBarLink({});
    OptionsTest::TearDown();
  }
  static void Append(int32_t id, const char* name, uint8_t kind) {
    TabInfoPtr tab = AppendTabInfo(kWindow);
    tab->TabId = id;
    tab->Name = name;
    tab->Kind = kind;
  }
  static constexpr int32_t kWindow = 0;
};

TEST_F(TabTableHostTest, WithoutATabBarTheTableIsShownAndHidingIsKeptByTheHost) {
  TTabTableManagerHost host(kWindow);
  // The shown ids are the whole table in the order of appending. IsListed then drops the web tab
  // and the saved search, which leaves two rows for the model.
  EXPECT_EQ(host.ShownTabIds(), (std::vector<int32_t>{0, kWebTabId, 1000, 1001}));
  EXPECT_TRUE(host.IsListed(0));
  EXPECT_FALSE(host.IsListed(kWebTabId));
  EXPECT_TRUE(host.IsListed(1000));
  EXPECT_FALSE(host.IsListed(1001));
  EXPECT_FALSE(host.IsListed(4242));
  EXPECT_EQ(host.Caption(1000), "Orders");
  EXPECT_EQ(host.Caption(0), "Files");

  TTabManagerModel model(host);
  model.Build();
  ASSERT_EQ(model.Items().size(), 2u);
  EXPECT_FALSE(model.SetChecked(0, false));  // the current tab: the next listed one becomes current
  EXPECT_EQ(host.HiddenTabIds(), std::vector<int32_t>{0});
  EXPECT_EQ(host.CurrentTabId(), 1000);
  EXPECT_TRUE(model.SetChecked(0, true));
  EXPECT_TRUE(host.HiddenTabIds().empty());
}

TEST_F(TabTableHostTest, TheTabBarLinkTakesOverTheBarsSide) {
  std::vector<std::string> calls;
  TTabBarLink link;
  link.shownIds = [](int32_t) { return std::vector<int32_t>{1000}; };
  link.hiddenIds = [](int32_t) { return std::vector<int32_t>{0}; };
  link.showTab = [&calls](int32_t, int32_t id) { calls.push_back("show " + std::to_string(id)); };
  link.layOutBars = [&calls](int32_t) { calls.push_back("lay out"); };
  SetTabBarLink(link);
  TTabTableManagerHost host(kWindow);
  TTabManagerModel model(host);
  model.Build();
  ASSERT_EQ(model.Items().size(), 2u);
  // The Files tab leads although it is the hidden one, since built-in tabs come before user tabs
  // whatever their check.
  EXPECT_EQ(model.Items()[0].id, 0);
  EXPECT_FALSE(model.Items()[0].checked);
  EXPECT_TRUE(model.SetChecked(0, true));
  EXPECT_EQ(calls, (std::vector<std::string>{"show 0", "lay out"}));
}

}  // namespace
}  // namespace ondo
