/*
 * Drives the tab manager model against a fake tab bar that records its calls, so the tests can
 * check both the model's rows and what was asked of the bar. Build comes first, and the later
 * calls work on the rows it made. Rows are addressed by their index in Items(), not by tab id,
 * while the recorded calls name tab ids.
 */
#include "panes/dialogs/tabmanagermodel.h"

#include <gtest/gtest.h>

#include "tests/panes/fake_tab_bar.h"

namespace ondo {
namespace {

using test::Bar;
using test::FakeTabBar;

// Reduces the rows to pairs of id and check, so one comparison covers both the order and the check
// boxes.
std::vector<std::pair<int32_t, bool>> Listed(const TTabManagerModel& model) {
  std::vector<std::pair<int32_t, bool>> listed;
  for (const TManagedTab& tab : model.Items()) listed.emplace_back(tab.id, tab.checked);
  return listed;
}

TEST(TabManagerModel, ListsBuiltInThenUserTabsShownBeforeHiddenWithoutUnlistedOnes) {
  FakeTabBar bar = Bar();
  TTabManagerModel model(bar);
  model.Build();
  EXPECT_EQ(Listed(model), (std::vector<std::pair<int32_t, bool>>{
                               {0, true}, {2, true}, {5, false}, {1000, true}, {1001, false}}));
  EXPECT_EQ(model.Items()[0].caption, "Files");
  EXPECT_TRUE(model.Items()[2].builtIn());
  EXPECT_FALSE(model.Items()[3].builtIn());
  EXPECT_EQ(model.CheckedCount(), 3);
}

TEST(TabManagerModel, CheckBoxesShowAndHideTabsButTheLastShownTabStays) {
  FakeTabBar bar = Bar();
  TTabManagerModel model(bar);
  model.Build();
  // SetChecked returns the check state that holds afterwards, not whether the call succeeded. Row
  // 2 is tab 5.
  EXPECT_TRUE(model.SetChecked(2, true));  // Contacts back on the bar, in front
  EXPECT_EQ(bar.shown.front(), 5);
  EXPECT_FALSE(model.SetChecked(1, false));  // E-mail, not current
  // Hiding the current tab ends in "go to visible", where hiding another one ends in "lay out".
  EXPECT_FALSE(model.SetChecked(0, false));  // Files, the current tab
  EXPECT_EQ(bar.calls, (std::vector<std::string>{"show 5", "lay out", "hide 2", "lay out", "hide 0", "go to visible"}));
  EXPECT_NE(bar.current, 0);

  FakeTabBar single;
  single.shown = {3};
  single.current = 3;
  TTabManagerModel only(single);
  only.Build();
  // The only shown tab cannot be unchecked: the answer stays true and the bar gets no call.
  EXPECT_TRUE(only.SetChecked(0, false));
  EXPECT_TRUE(only.Items()[0].checked);
  EXPECT_TRUE(single.calls.empty());
}

TEST(TabManagerModel, AddingListsTheNewTabOnlyWhenTheFileMadeOne) {
  FakeTabBar bar = Bar();
  bar.tables["/data/orders.table"] = 1002;
  bar.captions[1002] = "Orders 2";
  TTabManagerModel model(bar);
  model.Build();
  // This path has no entry in bar.tables, so no tab is made and the five rows stay as they were.
  EXPECT_FALSE(model.AddTable("/data/broken.table"));
  EXPECT_EQ(model.Items().size(), 5u);
  ASSERT_TRUE(model.AddTable("/data/orders.table"));
  ASSERT_EQ(model.Items().size(), 6u);
  EXPECT_EQ(model.Items().back().id, 1002);
  EXPECT_EQ(model.Items().back().caption, "Orders 2");
  EXPECT_TRUE(model.Items().back().checked);
}

TEST(TabManagerModel, DeletingRemovesUserTabsOnlyAndTheButtonRuleFollowsTheChecks) {
  FakeTabBar bar = Bar();
  TTabManagerModel model(bar);
  model.Build();
  EXPECT_TRUE(model.DeleteEnabled());
  // Row 0 is a built-in tab and row 99 does not exist, so both are refused without a call to the
  // bar; row 4 is the user tab 1001.
  EXPECT_FALSE(model.Remove(0));
  EXPECT_FALSE(model.Remove(99));
  EXPECT_TRUE(model.Remove(4));
  EXPECT_EQ(bar.calls, (std::vector<std::string>{"remove 1001"}));
  EXPECT_EQ(model.Items().size(), 4u);

  FakeTabBar user;  // one checked user tab
  user.shown = {1000};
  user.hidden = {1};
  TTabManagerModel oneUser(user);
  oneUser.Build();
  // A single checked tab disables the button when it is a user tab, but not when it is a built-in
  // one.
  EXPECT_FALSE(oneUser.DeleteEnabled());
  FakeTabBar builtIn;  // one checked built-in tab
  builtIn.shown = {1};
  builtIn.hidden = {1000};
  TTabManagerModel oneBuiltIn(builtIn);
  oneBuiltIn.Build();
  EXPECT_TRUE(oneBuiltIn.DeleteEnabled());
  FakeTabBar none;
  TTabManagerModel empty(none);
  empty.Build();
  EXPECT_FALSE(empty.DeleteEnabled());
}

}  // namespace
}  // namespace ondo
