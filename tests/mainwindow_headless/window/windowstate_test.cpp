// The window placement in [Window] and the tabs' sort lists.
#include "mainwindow/window/windowstate.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

std::string IniWith(const std::string& text) {
  const std::string path = platform::JoinPath(test::TestRoot(), "state.ini");
  std::ofstream(path) << text;
  return path;
}

TEST(WindowStateTest, StoredPlacementsReadBack) {
  struct Case {
    const char* text;
    TWindowPlacement expected;
  };
  const Case cases[] = {
      // No State: the first run's maximised placement, whatever else is there.
      {"", {kWindowStateMaximized, 100, 80, 935, 558, true}},
      {"[Window]\nLeft=5\n", {kWindowStateMaximized, 100, 80, 935, 558, true}},
      {"[Window]\nState=0\nLeft=7\nTop=8\nWidth=600\nHeight=400\n", {kWindowStateNormal, 7, 8, 600, 400, false}},
      // Sides below 10 are raised to 10.
      {"[Window]\nState=2\nLeft=1\nTop=2\nWidth=3\nHeight=-4\n", {kWindowStateMaximized, 1, 2, 10, 10, false}},
      // A state out of range reads as normal.
      {"[Window]\nState=9\nLeft=1\nTop=2\nWidth=30\nHeight=40\n", {kWindowStateNormal, 1, 2, 30, 40, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TSafeIni ini(IniWith(c.text));
    EXPECT_EQ(ReadWindowPlacement(ini), c.expected);
  }
}

TEST(WindowStateTest, WrittenPlacementRoundTripsAndMinimisedKeepsTheStoredState) {
  const std::string path = IniWith("");
  {
    TSafeIni ini(path);
    WriteWindowPlacement(ini, {kWindowStateMaximized, 100, 80, 935, 558, false});
  }
  {
    TSafeIni ini(path);
    EXPECT_EQ(ReadWindowPlacement(ini), (TWindowPlacement{kWindowStateMaximized, 100, 80, 935, 558, false}));
    WriteWindowPlacement(ini, {kWindowStateMinimized, 1, 2, 300, 200, false});
  }
  TSafeIni ini(path);
  EXPECT_EQ(ReadWindowPlacement(ini), (TWindowPlacement{kWindowStateMaximized, 1, 2, 300, 200, false}));
}

TEST(WindowStateTest, APlacementIsFittedToTheScreensArea) {
  struct Case {
    TWindowPlacement placement;
    TScreenArea area;
    int left, top, width, height;
  };
  const TWindowPlacement first;  // 100, 80, 935 x 558
  const Case cases[] = {
      // The first window on a 1024 x 768 screen: moved in, not cut off.
      {first, {0, 0, 1024, 768}, 89, 80, 935, 558},
      // A screen smaller than the window: the window takes the whole area.
      {first, {0, 0, 800, 500}, 0, 0, 800, 500},
      // An area below a top panel and right of a side panel.
      {first, {60, 30, 964, 700}, 89, 80, 935, 558},
      // Off the screen to the left and above: moved back on.
      {{0, -500, -300, 600, 400, false}, {0, 0, 1600, 1000}, 0, 0, 600, 400},
      // Already inside, or no area known: unchanged.
      {first, {0, 0, 1600, 1000}, 100, 80, 935, 558},
      {first, {0, 0, 0, 0}, 100, 80, 935, 558},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.area.left << "," << c.area.top << " " << c.area.width << "x" << c.area.height);
    const TWindowPlacement fitted = FitPlacementToArea(c.placement, c.area);
    EXPECT_EQ(fitted.left, c.left);
    EXPECT_EQ(fitted.top, c.top);
    EXPECT_EQ(fitted.width, c.width);
    EXPECT_EQ(fitted.height, c.height);
    EXPECT_EQ(fitted.state, c.placement.state);
  }
}

TEST(WindowStateTest, WebPanesTheWebSearchValuesWin) {
  struct Case {
    const char* text;
    TWebPanes expected;
  };
  const Case cases[] = {
      {"", {false, false}},
      {"[Window]\neBayShow=1\nslashShow=0\n", {true, false}},
      {"[Window]\neBayShow=1\nslashShow=1\n[WebSearch]\nm_eBay=0\n", {false, true}},
      {"[Window]\neBayShow=0\n[WebSearch]\nm_SlashDot=1\n", {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TSafeIni ini(IniWith(c.text));
    EXPECT_EQ(ReadWebPanes(ini), c.expected);
  }
  const std::string path = IniWith("");
  {
    TSafeIni ini(path);
    WriteWindowWebPanes(ini, {true, false});
    WriteWebSearchPanes(ini, {true, false});
    ini.UpdateFile();
  }
  TSafeIni ini(path);
  EXPECT_EQ(ini.ReadInteger("Window", "eBayShow", -1), 1);
  EXPECT_EQ(ini.ReadInteger("Window", "slashShow", -1), 0);
  EXPECT_EQ(ReadWebPanes(ini), (TWebPanes{true, false}));
}

TEST(WindowStateTest, SortLists) {
  using Keys = std::vector<TSortKey>;
  EXPECT_EQ(ParseSortList("65538,1"), (Keys{{2, true}, {1, false}}));
  EXPECT_EQ(ParseSortList(""), Keys{});
  EXPECT_EQ(ParseSortList("3,3,65539"), (Keys{{3, false}})) << "duplicates are skipped";
  for (const char* bad : {"1,x", "1,,2", "x", "-1", "1 "}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseSortList(bad).has_value());
  }
  EXPECT_EQ(FormatSortList({{2, true}, {1, false}}), "65538,1");
  EXPECT_EQ(SortKeyName(0, 3), "Sort03Column");
}

}  // namespace
}  // namespace ondo
