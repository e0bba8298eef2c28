// Shortening a cell's text, the hit marks and runs, the web rows' ramp.
#include "mainwindow/results/rowtext.h"

#include <gtest/gtest.h>

#include <QList>

namespace ondo {
namespace {

// Every code point 10 pixels wide.
int FixedWidth(const QString& text) { return static_cast<int>(text.toUcs4().size()) * 10; }

TEST(RowTextTest, EllipsizeFitsTheWidthAndCutsAtCodePoints) {
  struct Case {
    QString text;
    int width;
    QString expected;
  };
  const QString emoji = QString::fromUcs4(U"ab\U0001F600cdefg");
  const Case cases[] = {
      {"hello", 50, "hello"},      // fits
      {"hello world", 80, "hello..."},
      {"hello world", 30, "..."},  // the dots alone
      {"hello", 20, ".."},         // narrower than "...": what fits
      {"hello", 5, ""},
      {"", 0, ""},
      {emoji, 60, QString::fromUcs4(U"ab\U0001F600...")},
      {emoji, 55, "ab..."},  // never half a surrogate pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.width));
    const QString shortened = EllipsizeText(c.text, FixedWidth, c.width);
    EXPECT_EQ(shortened, c.expected);
    EXPECT_LE(FixedWidth(shortened), std::max(c.width, 0));
  }
}

TEST(RowTextTest, LaterTermsWinAndRunsFollowTheMarks) {
  const std::vector<int> marks = HitMarks(8, {{0, 4, 0}, {2, 4, 1}, {7, 9, 2}, {-3, 4, 3}});
  EXPECT_EQ(marks, (std::vector<int>{3, 0, 1, 1, 1, 1, -1, 2}));
  EXPECT_EQ(HitRuns(marks), (std::vector<THitRun>{{0, 1, 3}, {1, 1, 0}, {2, 4, 1}, {6, 1, -1}, {7, 1, 2}}));
  EXPECT_TRUE(HitRuns({}).empty());
}

TEST(RowTextTest, WebRowRamp) {
  EXPECT_EQ(WebRowGreyLevel(0), 200);
  EXPECT_EQ(WebRowGreyLevel(20), 208);
  EXPECT_EQ(WebRowGreyLevel(100), 240);
  EXPECT_EQ(WebRowGreyLevel(150), 240);
}

}  // namespace
}  // namespace ondo
