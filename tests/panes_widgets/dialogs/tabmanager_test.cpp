/*
 * Runs the tab manager over a fake tab bar and checks both sides of an action: the rows and check
 * marks in the list, and the calls and state left in the bar. The bar has to be prepared before
 * the manager is built over it and shown; after that a test changes rows or calls the button
 * handlers directly.
 */
#include "panes/dialogs/tabmanager.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/panes/fake_tab_bar.h"
#include "tests/panes_widgets/widget_fixture.h"

namespace ondo {
namespace {

class TabManagerTest : public test::DialogTest {
 protected:
  test::FakeTabBar bar = test::Bar();
  QListWidgetItem* Item(TTabManager& manager, const char* caption) {
    // Matches the whole caption, so "Orders" does not find "Orders 2". A null result means that
    // the row is gone, which the delete test relies on.
    const auto found = manager.ListView1->findItems(caption, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
  }
};

TEST_F(TabManagerTest, BuiltInTabsAreGreyAndTheCheckBoxesMoveTabs) {
  TTabManager manager(bar, 0);
  ShowAndWait(manager);
  EXPECT_TRUE(manager.windowFlags() & Qt::Tool);
  ASSERT_EQ(manager.ListView1->count(), 5);
  EXPECT_EQ(manager.ListView1->item(0)->foreground().color(), QColor(128, 128, 128));
  EXPECT_EQ(Item(manager, "Orders")->foreground().color(), QColor(Qt::black));
  ScreenPicture("tabmanager");

  Item(manager, "Files")->setCheckState(Qt::Unchecked);  // the current tab: another one becomes current
  EXPECT_NE(bar.current, 0);
  EXPECT_EQ(bar.calls.back(), "go to visible");
  Item(manager, "E-mail")->setCheckState(Qt::Unchecked);
  // With Files and E-mail hidden, Orders is the last shown tab. Its box goes back to checked and
  // the bar still lists its id, 1000.
  Item(manager, "Orders")->setCheckState(Qt::Unchecked);  // the only shown tab stays checked
  EXPECT_EQ(Item(manager, "Orders")->checkState(), Qt::Checked);
  EXPECT_EQ(bar.shown, std::vector<int32_t>{1000});
  // One checked user tab: it cannot be deleted.
  EXPECT_FALSE(manager.DeleteSelectedButton->isEnabled());
}

TEST_F(TabManagerTest, AddNewListsOnlyATabTheFileMade) {
  // The bar knows a table for this file only, so choosing broken.table below adds no row.
  bar.tables["/data/orders.table"] = 1002;
  bar.captions[1002] = "Orders 2";
  TTabManager manager(bar, 0);
  ShowAndWait(manager);
  std::string file = "/data/broken.table";
  // The chooser reads the variable by reference, so a new value is enough to change the answer for
  // the second click.
  manager.SetFileChooser([&file] { return file; });
  manager.Button2Click();
  EXPECT_EQ(manager.ListView1->count(), 5);
  file = "/data/orders.table";
  manager.Button2Click();
  ASSERT_EQ(manager.ListView1->count(), 6);
  QListWidgetItem* added = manager.ListView1->item(5);
  EXPECT_EQ(added->text(), "Orders 2");
  EXPECT_EQ(added->checkState(), Qt::Checked);
  EXPECT_EQ(bar.current, 1002);
}

TEST_F(TabManagerTest, DeleteNeedsASelectedUserTab) {
  TTabManager manager(bar, 0);
  ShowAndWait(manager);
  manager.DeleteSelectedButtonClick();
  EXPECT_EQ(messages, std::vector<std::string>{"Please select an item and try again."});
  // The row of a built-in tab loses the selection at once, so Delete has nothing to act on there.
  manager.ListView1->setCurrentItem(manager.ListView1->item(0));  // built in: not kept selected
  EXPECT_EQ(manager.ListView1->currentItem(), nullptr);
  manager.ListView1->setCurrentItem(Item(manager, "Parts"));
  manager.DeleteSelectedButtonClick();
  EXPECT_EQ(bar.calls.back(), "remove 1001");
  EXPECT_EQ(manager.ListView1->count(), 4);
  EXPECT_EQ(Item(manager, "Parts"), nullptr);
}

}  // namespace
}  // namespace ondo
