// The pane layout's geometry: the splitter minimum, fitting the list, the
// layouts' memory.
#include "mainwindow/window/panelayout.h"

#include <gtest/gtest.h>

namespace ondo {
namespace {

TEST(PaneLayoutTest, SplitterMinimumIsATenthOfTheSpace) {
  // The splitter's own 9 comes off first: (400 - 9) / 10 is 39 in whole numbers.
  EXPECT_EQ(SplitterMinSize(400, 9), 39);
  EXPECT_EQ(SplitterMinSize(5, 9), 1) << "never below 1";
  EXPECT_EQ(SplitterMinSize(1009, 9), 100);
}

TEST(PaneLayoutTest, FittingTheList) {
  TPaneLayoutState state;
  state.rememberedWidth = 200;
  EXPECT_EQ(FitListSize(state, 400, 9, 100), 200) << "the remembered width fits";
  state.rememberedWidth = 380;
  // Of the 391 left beside the splitter the list may take 39 to 352, so 380 is cut to 352.
  EXPECT_EQ(FitListSize(state, 400, 9, 100), 391 - 39) << "the preview keeps its minimum";
  state.rememberedWidth = 10;
  EXPECT_EQ(FitListSize(state, 400, 9, 100), 39) << "below the minimum";
  state.rememberedWidth = 200;
  EXPECT_EQ(FitListSize(state, 10, 9, 0), 1) << "less than two minimums";
  // 60 - 9 leaves 51 and a minimum of 5, so the remembered 200 is cut to 46.
  EXPECT_EQ(FitListSize(state, 60, 9, 10), 46);
  state.previewCollapsed = true;
  // A collapsed preview needs no minimum; the list gets all 391.
  EXPECT_EQ(FitListSize(state, 400, 9, 100), 391);
}

TEST(PaneLayoutTest, LayoutsRememberTheirSizes) {
  TPaneLayoutState state;
  SetPaneLayout(state, kPreviewRight, 300, 0);
  SetPaneLayout(state, kPreviewOnly, 0, 0);
  EXPECT_EQ(state.previousLayout, kPreviewRight);
  // The preview-only layout was given size 0 but must not have overwritten the remembered width,
  // which is passed back in here.
  SetPaneLayout(state, kPreviewRight, state.rememberedWidth, 0);
  EXPECT_EQ(state.previousLayout, kPreviewRight) << "layout 3 is not noted as previous";
  EXPECT_EQ(state.rememberedWidth, 300);
  // The first switch to the other direction takes half the panel.
  ToggleSplitDirection(state, kPreviewBelow, 800, 600);
  EXPECT_EQ(state.layout, kPreviewBelow);
  // Half of the panel's height of 600.
  EXPECT_EQ(state.rememberedHeight, 300);
  // The layout is below, so the move changes the height only. Toggling there and back then
  // restores 250, not half the panel again, and the width stays 300.
  SplitterMoved(state, 250);
  ToggleSplitDirection(state, kPreviewRight, 800, 600);
  ToggleSplitDirection(state, kPreviewBelow, 800, 600);
  EXPECT_EQ(state.rememberedHeight, 250);
  EXPECT_EQ(state.rememberedWidth, 300);
}

}  // namespace
}  // namespace ondo
