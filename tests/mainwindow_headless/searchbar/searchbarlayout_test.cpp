// The search tab strip's arithmetic: layout with the overflow chevron,
// edges, widths with "...", tinting and hints.
#include "mainwindow/searchbar/searchbarlayout.h"

#include <gtest/gtest.h>

namespace ondo {
namespace {

// Every byte 7 pixels wide.
int Fixed(const std::string& text) { return static_cast<int>(text.size()) * 7; }

TEST(SearchBarLayoutTest, EmptyStripNeedsTenPixelsAndNoChevron) {
  const TBarLayout layout = LayoutBarTabs({}, 300);
  EXPECT_TRUE(layout.left.empty());
  EXPECT_FALSE(layout.chevronShown);
  EXPECT_EQ(RequiredBarWidth({}, false), 10);
}

TEST(SearchBarLayoutTest, TabsThatFitStandInOrderWithoutChevron) {
  const std::vector<TBarTab> tabs = {{50, false, false}, {60, false, true}, {40, false, false}};
  const TBarLayout layout = LayoutBarTabs(tabs, 500);
  EXPECT_EQ(layout.left, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(layout.x, (std::vector<int>{10, 60, 120}));
  EXPECT_FALSE(layout.chevronShown);
  EXPECT_EQ(RequiredBarWidth(tabs, false), 70);  // 10 and the active tab
}

TEST(SearchBarLayoutTest, OverflowKeepsTheActiveTabAndPinnedTabsRightOfTheChevron) {
  // 0 inactive 100, 1 inactive 300 (does not fit), 2 inactive 20 (would
  // fit, but the walk stopped), 3 active 80, 4 pinned 50.
  const std::vector<TBarTab> tabs = {
      {100, false, false}, {300, false, false}, {20, false, false}, {80, false, true}, {50, true, false}};
  const TBarLayout layout = LayoutBarTabs(tabs, 300);
  EXPECT_EQ(layout.left, (std::vector<int>{0, 3}));  // in tab order: the active one at its place
  EXPECT_EQ(layout.right, (std::vector<int>{4}));
  EXPECT_TRUE(layout.chevronShown);
  EXPECT_EQ(layout.x[0], 10);
  EXPECT_EQ(layout.x[3], 110);
  EXPECT_EQ(layout.chevronX, 190);
  EXPECT_EQ(layout.x[4], 190 + kChevronWidth);
  EXPECT_EQ(layout.x[1], -1);
  EXPECT_EQ(layout.x[2], -1);
  EXPECT_EQ(RequiredBarWidth(tabs, true), 10 + 80 + 50 + kChevronWidth);
}

TEST(SearchBarLayoutTest, OnlyPinnedOrActiveTabsNeverOverflow) {
  const std::vector<TBarTab> tabs = {{200, true, false}, {200, false, true}};
  const TBarLayout layout = LayoutBarTabs(tabs, 100);
  EXPECT_FALSE(layout.chevronShown);
  EXPECT_EQ(layout.left, (std::vector<int>{0, 1}));
  EXPECT_TRUE(layout.right.empty());
}

TEST(SearchBarLayoutTest, NeighboursOfTheActiveTabDropTheFacingEdge) {
  const std::vector<TBarTab> tabs = {{50, false, false}, {50, false, true}, {50, false, false}, {50, false, false}};
  const std::vector<TTabEdges> edges = ListTabEdges({0, 1, 2, 3}, tabs);
  EXPECT_TRUE(edges[0].left);
  EXPECT_FALSE(edges[0].right);
  EXPECT_TRUE(edges[1].left && edges[1].right);  // the active tab keeps both
  EXPECT_FALSE(edges[2].left);
  EXPECT_TRUE(edges[2].right);
  EXPECT_TRUE(edges[3].left && edges[3].right);
}

TEST(SearchBarLayoutTest, WidthsAndShortenedCaptions) {
  EXPECT_EQ(MeasureTabWidth("", false, 0, Fixed).width, 36);
  const TTabWidth shortCaption = MeasureTabWidth("Email", false, 0, Fixed);
  EXPECT_EQ(shortCaption.width, 30 + 35 + 4 + 6);
  EXPECT_EQ(shortCaption.shownText, "Email");
  const std::string longCaption(60, 'x');
  const TTabWidth shortened = MeasureTabWidth(longCaption, false, 0, Fixed);
  EXPECT_LE(shortened.width, 253);
  ASSERT_GE(shortened.shownText.size(), 3u);
  EXPECT_EQ(shortened.shownText.substr(shortened.shownText.size() - 3), "...");
  EXPECT_LE(30 + Fixed(shortened.shownText) + 4, kTabWidthLimit);
  // Even "..." alone too wide: the shortening stops at the empty text.
  const auto wide = [](const std::string& text) { return 300 + static_cast<int>(text.size()); };
  EXPECT_EQ(MeasureTabWidth("abc", false, 0, wide).shownText, "...");
  // A drop-down tab also holds its combo box.
  EXPECT_EQ(MeasureTabWidth("", true, 150, Fixed).width, 30 + 154 + 6);
  // Code points, not bytes, are dropped.
  const TTabWidth utf8 = MeasureTabWidth(std::string(40, 'a') + "\xC3\xA9\xC3\xA9", false, 0, Fixed);
  EXPECT_EQ(utf8.shownText.find("\xC3..."), std::string::npos);
}

TEST(SearchBarLayoutTest, TintRunsFromDarkToLightAndKeepsWhiteTransparent) {
  const uint32_t light = 0xFFFFFF, dark = 0x000000;
  EXPECT_EQ(TintGreyLevel(0, light, dark) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(TintGreyLevel(254, light, dark) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(TintGreyLevel(127, light, dark) & 0xFFFFFF, 0x808080u);  // 127.5 rounds up
  EXPECT_EQ(TintGreyLevel(255, light, dark), 0xFFFFFFFFu);           // transparent white
  // Grey 127 between light 254 and dark 0 gives 127.
  EXPECT_EQ(TintGreyLevel(127, 0xFEFEFE, 0x000000) & 0xFF, 127u);
  EXPECT_EQ(TintGreyLevel(127, 0x00FF00, 0xFF0000), 0xFF808000u);
}

TEST(SearchBarLayoutTest, HintsWithHotKeys) {
  EXPECT_EQ(HotKeyHintText(4 | 1, 'E'), "(Ctrl+Shift+E)");
  EXPECT_EQ(HotKeyHintText(2, 'Q'), "(Alt+Q)");
  EXPECT_EQ(HotKeyHintText(7, 'K'), "(Ctrl+Shift+Alt+K)");
  EXPECT_EQ(HotKeyHintText(0, 'E'), "");
  EXPECT_EQ(TabHintText("Email", nullptr, "(Ctrl+Shift+E)"), "Email (Ctrl+Shift+E)");
  const std::string item = "Inbox";
  EXPECT_EQ(TabHintText("Favorites", &item, ""), "Favorites Inbox ");
}

}  // namespace
}  // namespace ondo
