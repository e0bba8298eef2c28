// The search tab strip as widgets: the template bitmaps tinted and drawn,
// the bottom line broken only under the active tab, overflow into the
// chevron's menu, clicks, hints, positions out of range, the drop-down tab.
#include "mainwindow/searchbar/searchbar.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <filesystem>
#include <memory>

#include "mainwindow/searchbar/searchbarlayout.h"
#include "platform/folders.h"

namespace ondo {
namespace {

// Puts a real strip into a 600 by 36 panel and checks its geometry, the pixels of a grabbed
// picture and the clicks it reports. The template bitmaps come from the source tree through a path
// fixed at build time, so the working directory does not matter. Tabs are added through the strip,
// which lays them out anew as the active tab changes, and the captions of reported clicks collect
// in one list that the tests compare.
std::string TemplateFolder() { return std::string(ONDO_TEST_SOURCE_DIR) + "/mainwindow/data/tabs"; }

class SearchBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel_ = std::make_unique<QWidget>();
    panel_->resize(600, 36);
    // The panel is the parent and deletes the strip, so bar_ is only borrowed and must not be used
    // after panel_.reset().
    bar_ = new TSearchBar(panel_.get(), TemplateFolder());
    bar_->onButtonClick = [this](TSearchBar&, TSearchBarButton& clicked) { clicks.push_back(clicked.GetCaption()); };
    panel_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_.get()));
  }
  void TearDown() override { panel_.reset(); }

  std::unique_ptr<QWidget> panel_;
  TSearchBar* bar_ = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(SearchBarTest, TheTemplatesAreEightBitGreyBitmapsOfTheirSizes) {
  // One width for each template, in the order of SearchBarTemplateNames(). The loop runs over the
  // names and indexes this array, so a new name needs a new entry here.
  const int widths[] = {2, 1, 3, 3, 1, 3, 3, 1, 3};
  for (size_t i = 0; i < SearchBarTemplateNames().size(); ++i) {
    const QImage image(QString::fromStdString(TemplateFolder() + "/" + SearchBarTemplateNames()[i]));
    SCOPED_TRACE(SearchBarTemplateNames()[i]);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.height(), 48);
    EXPECT_EQ(image.width(), widths[i]);
    EXPECT_EQ(image.depth(), 8);
    EXPECT_TRUE(image.isGrayscale());
  }
}

TEST_F(SearchBarTest, EmptyStripAndTheLineBrokenOnlyUnderTheActiveTab) {
  EXPECT_EQ(bar_->RequiredWidth(), 10);
  EXPECT_FALSE(bar_->Chevron()->isVisible());
  // With 254 and 0 as the two colours the grey halfway is exactly (254 + 0) / 2 = 127, which the
  // outline check below relies on.
  bar_->SetColors(QColor(254, 254, 254), QColor(0, 0, 0));
  TSearchBarButton* first = bar_->AddButton("Email", nullptr, false);
  TSearchBarButton* second = bar_->AddButton("Documents", nullptr, false);
  TSearchBarButton* third = bar_->AddButton("", nullptr, false);
  // The width of a tab without any caption text.
  EXPECT_EQ(third->width(), 36);
  bar_->SetActiveButton(second);
  // Only the active tab adds to the required width: 10 for the empty strip plus that tab, though
  // three tabs exist.
  EXPECT_EQ(bar_->RequiredWidth(), 10 + second->width());
  // Lets waiting layout and paint events run before the picture is taken.
  QTest::qWait(50);
  const QImage shot = panel_->grab().toImage();
  shot.save("/tmp/mw4-searchbar.png");
  const int bottom = bar_->height() - 1;
  // Samples the bottom pixel row at the middle of a tab, away from its side edges.
  auto lineAt = [&](const TSearchBarButton* tab) {
    return shot.pixelColor(tab->x() + tab->width() / 2, bottom) == QColor(0, 0, 0);
  };
  EXPECT_TRUE(lineAt(first));
  EXPECT_FALSE(lineAt(second));
  EXPECT_TRUE(lineAt(third));
  // Left of every tab the strip's own line runs.
  EXPECT_EQ(shot.pixelColor(3, bottom), QColor(0, 0, 0));
  // The inactive tabs sit 3 pixels lower than the active one: their outline
  // row (grey 127 between black and near-white) is at y 3, the active one's
  // top edge (dark) at y 0.
  EXPECT_EQ(shot.pixelColor(second->x() + second->width() / 2, 0), QColor(0, 0, 0));
  EXPECT_EQ(shot.pixelColor(first->x() + first->width() / 2, 3), QColor(127, 127, 127));
  // The neighbours lose the edge that faces the active tab.
  EXPECT_EQ(bar_->LeftList(), (std::vector<int>{0, 1, 2}));
}

TEST_F(SearchBarTest, OverflowHidesTabsBehindTheChevronAndItsMenuBringsThemBack) {
  std::vector<TSearchBarButton*> tabs;
  // Eight captions of this length do not fit into 600 pixels, which forces the overflow.
  for (int i = 0; i < 8; ++i) tabs.push_back(bar_->AddButton("Saved search " + std::to_string(i), nullptr, false));
  TSearchBarButtonDropDown* favorites = bar_->AddDropDownButton("Favorites", 5, true);
  bar_->SetActiveButton(tabs[6]);
  EXPECT_TRUE(bar_->Chevron()->isVisible());
  EXPECT_TRUE(tabs[6]->isVisible()) << "the active tab stays";
  EXPECT_TRUE(favorites->isVisible());
  EXPECT_GT(favorites->x(), bar_->Chevron()->x()) << "pinned tabs stand right of the chevron";
  // Positions count over all tabs: the searches hold 0 to 7, so the pinned one is 8.
  EXPECT_EQ(bar_->RightList(), (std::vector<int>{8}));
  EXPECT_FALSE(tabs[7]->isVisible());
  // The menu lists the hidden tabs in order with their full captions.
  bar_->ChevronMouseDown(Qt::RightButton);
  std::vector<std::string> items;
  for (QAction* action : bar_->Chevron()->Menu()->actions()) items.push_back(action->text().toStdString());
  ASSERT_FALSE(items.empty());
  // How many other tabs are hidden depends on the font's text widths, so only the last entry is
  // compared; tab 7 was seen hidden just above.
  EXPECT_EQ(items.back(), "Saved search 7");
  // Choosing one acts as a click: it fires, becomes active and shows.
  bar_->ButtonClicked(*tabs[7]);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Saved search 7"}));
  EXPECT_TRUE(tabs[7]->isVisible());
  // Clicking the active tab fires nothing.
  QTest::mouseClick(tabs[7], Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_EQ(clicks.size(), 1u);
  // Tab 6 lost its active state to tab 7, so this click does fire and brings the count to 2.
  QTest::mouseClick(tabs[6], Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_EQ(bar_->ActiveButton(), tabs[6]);
}

TEST_F(SearchBarTest, LongCaptionsShortenButKeepTheirFullTextInTheHint) {
  // Would give a hot key for any search it is asked about. The tab below has no search data, so
  // the hint must come out without that text.
  bar_->hotKeyText = [](const TSearchNodeData&) { return std::string("(Ctrl+Shift+E)"); };
  const std::string caption(80, 'w');
  TSearchBarButton* tab = bar_->AddButton(caption, nullptr, false);
  EXPECT_LE(tab->width(), 253);
  // The shown text is cut and ends in dots, while GetCaption() and the hint keep all 80 letters.
  EXPECT_EQ(tab->ShownText().substr(tab->ShownText().size() - 3), "...");
  EXPECT_EQ(tab->GetCaption(), caption);
  EXPECT_EQ(tab->Hint().toStdString(), caption + " ") << "no saved search: no hot key";
}

TEST_F(SearchBarTest, PositionsOutOfRange) {
  bar_->AddButton("a", nullptr, false);
  // A position past the end appends: 99 becomes position 1 behind "a".
  TSearchBarButton* appended = bar_->InsertButton(99, "b", false, nullptr);
  EXPECT_EQ(bar_->GetButton(1), appended);
  // Inserting at 0 moves the others up; the order is now c, a, b.
  TSearchBarButton* front = bar_->InsertButton(0, "c", false, nullptr);
  EXPECT_EQ(bar_->GetButton(0), front);
  // With three tabs the last valid position is 2, so 3 is the first one refused.
  EXPECT_FALSE(bar_->DeleteButton(3));
  EXPECT_FALSE(bar_->DeleteButton(-1));
  EXPECT_EQ(bar_->ButtonCount(), 3);
  EXPECT_EQ(bar_->GetButton(7), nullptr);
  EXPECT_TRUE(bar_->DeleteButton(0));
  EXPECT_EQ(bar_->ButtonCount(), 2);
  bar_->ClearButtons();
  EXPECT_EQ(bar_->ButtonCount(), 0);
  // Clearing also drops the active tab, so no pointer to a deleted button remains.
  EXPECT_EQ(bar_->ActiveButton(), nullptr);
}

TEST_F(SearchBarTest, TheDropDownTabsListAndHint) {
  TSearchBarButtonDropDown* favorites = bar_->AddDropDownButton("Favorites", 5, true);
  favorites->AddItem("Inbox", nullptr);
  favorites->AddItem("Music", nullptr);
  EXPECT_FALSE(favorites->Combo()->isEnabled()) << "enabled only while active";
  bar_->SetActiveButton(favorites);
  EXPECT_TRUE(favorites->Combo()->isEnabled());
  // A value that is no item index, so any call of the handler would show.
  int previous = -5;
  favorites->onSelChange = [&previous](TSearchBarButtonDropDown&, int old) { previous = old; };
  favorites->SetItemIndex(1);
  EXPECT_EQ(previous, -5) << "set by the program: no event";
  // The hint joins the tab's caption and the chosen item, with a blank after each.
  EXPECT_EQ(favorites->Hint().toStdString(), "Favorites Music ");
  EXPECT_EQ(favorites->GetItemText(5), "");
  EXPECT_EQ(favorites->GetItemNodeData(-1), nullptr);
  // Deleting a position that does not exist leaves both items in place.
  favorites->DeleteItem(9);
  EXPECT_EQ(favorites->ItemCount(), 2);
}

}  // namespace
}  // namespace ondo
