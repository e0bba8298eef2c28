// The hook's rules without a window: Ctrl+Backspace, the viewer's keys, the
// mail-client helper's codes, the fetch pacing and the embedded placement.
#include "mainwindow/window/keyrules.h"

#include <gtest/gtest.h>

namespace ondo {
namespace {

TEST(KeyRulesTest, DeletePreviousWord) {
  struct Case {
    const char* text;
    int caret;
    bool selection;
    const char* expected;
    int caretAfter;
  };
  const Case cases[] = {
      {"alpha beta  ", 12, false, "alpha ", 6},   // blanks and the word before the caret
      {"alpha beta  ", 12, true, "alpha beta  ", 12},  // a selection changes nothing
      {"alpha beta", 10, false, "alpha ", 6},
      {"alpha", 5, false, "", 0},                  // the only word goes
      {"   ", 3, false, "   ", 3},                  // only blanks: nothing
      {"", 0, false, "", 0},
      {"alpha beta gamma", 10, false, "alpha  gamma", 6},  // the caret in the middle
      {"Zürich straße", 14, false, "Zürich ", 7},  // characters, not bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int caret = c.caret;
    EXPECT_EQ(DeletePreviousWord(QString::fromUtf8(c.text), caret, c.selection), QString::fromUtf8(c.expected));
    EXPECT_EQ(caret, c.caretAfter);
  }
}

TEST(KeyRulesTest, ViewerKeysAndHelperCodes) {
  const std::optional<TViewerScroll> end = ViewerScrollOfKey(Qt::Key_End);
  ASSERT_TRUE(end);
  EXPECT_TRUE(end->vertical);
  EXPECT_EQ(end->command, 7);
  EXPECT_EQ(end->position, 100000000);
  const std::optional<TViewerScroll> left = ViewerScrollOfKey(Qt::Key_Left);
  ASSERT_TRUE(left);
  EXPECT_FALSE(left->vertical);
  EXPECT_EQ(left->command, 3);
  EXPECT_EQ(ViewerScrollOfKey(Qt::Key_PageUp)->command, 5);
  EXPECT_FALSE(ViewerScrollOfKey(Qt::Key_A));

  EXPECT_EQ(HelperCodeOfKey(Qt::Key_R, true, false), 2);
  EXPECT_EQ(HelperCodeOfKey(Qt::Key_R, true, true), 3);
  EXPECT_EQ(HelperCodeOfKey(Qt::Key_F, true, false), 4);
  EXPECT_EQ(HelperCodeOfKey(Qt::Key_D, true, false), 5);
  EXPECT_EQ(HelperCodeOfKey(Qt::Key_Q, true, false), 6);
  EXPECT_EQ(HelperCodeOfKey(Qt::Key_Q, false, false), 0);
  EXPECT_EQ(HelperCodeOfKey(Qt::Key_X, true, false), 0);
}

TEST(KeyRulesTest, FetchIntervals) {
  struct Case {
    int duration;
    bool changed;
    int interval;
  };
  const Case cases[] = {{30, true, 60}, {5, false, 100}, {1500, true, 2000}, {1500, false, 2000},
                        {5, true, 33},  {0, true, 33},   {60, false, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    EXPECT_EQ(NextFetchInterval(c.duration, c.changed), c.interval);
  }
  EXPECT_FALSE(FetchDue(1000, 990, 60));
  EXPECT_TRUE(FetchDue(1050, 990, 60));
  EXPECT_TRUE(FetchDue(5, 4000000000u, 60));  // the tick count wrapped
}

TEST(KeyRulesTest, EmbeddedWindowClipsToANarrowParent) {
  // A top-level window at (100, 50) with a 4 px frame and a 30 px caption
  // (frame 4 each side, caption (38 - 0) / 2 from the heights).
  const TRectI frame{100, 50, 908, 688};
  const TRectI client{104, 84, 904, 684};
  const TRectI host{300, 200, 700, 600};
  struct Case {
    int parentWidth;
    bool clip;
    int height;
    TRectI region;
  };
  const Case cases[] = {
      {500, true, 400 - 17, {0, 0, 500 - 10, 383}},  // parent at 290: the region starts at 0
      {600, false, 400, {0, 0, 600, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parentWidth);
    const TRectI parent{290, 190, 290 + c.parentWidth, 700};
    const TRectI embedded{300, 200, 300 + c.parentWidth, 600};
    const TEmbeddedFit fit = FitEmbeddedGeometry(host, frame, client, parent, embedded, 17);
    EXPECT_EQ(fit.left, 300 - 100 - 4);
    EXPECT_EQ(fit.top, 200 - 50 - 19 - 10);
    EXPECT_EQ(fit.width, std::max(400, c.parentWidth));
    EXPECT_EQ(fit.clip, c.clip);
    EXPECT_EQ(fit.height, c.height);
    EXPECT_EQ(fit.region.left, c.region.left);
    EXPECT_EQ(fit.region.right, c.region.right);
    EXPECT_EQ(fit.region.bottom, c.region.bottom);
  }
  // A parent that starts right of the embedded window clips its left side.
  const TEmbeddedFit shifted =
      FitEmbeddedGeometry(host, frame, client, {320, 190, 800, 700}, {300, 200, 780, 600}, 17);
  EXPECT_EQ(shifted.region.left, 20);
  EXPECT_EQ(shifted.region.right, 500);
}

}  // namespace
}  // namespace ondo
