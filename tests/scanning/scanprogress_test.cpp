#include "scanning/scanprogress.h"

#include <gtest/gtest.h>

#include <vector>

namespace ondo::test {
namespace {

TEST(ScanProgressTest, OrdinaryStepsShareWhatRemainsAndStayBelow100) {
  TScanProgress p;
  p.SetTotal(100);
  const std::vector<double> expected = {9.5, 19, 28.5, 38, 47.5, 57, 66.5, 76, 85.5, 95};
  for (int i = 0; i < 10; ++i) {
    p.SetPosition(10 * (i + 1));
    EXPECT_NEAR(p.GetPercent(), expected[i], 1e-9) << i;
  }
  // Behind the last position, or past the total: nothing moves on.
  p.SetPosition(50);
  p.SetPosition(500);
  EXPECT_NEAR(p.GetPercent(), 95, 1e-9);
  // Within the last 10 points each step takes half of its share.
  TScanProgress late;
  late.SetTotal(10);
  late.SetPercent(92);
  late.SetPosition(5);
  EXPECT_NEAR(late.GetPercent(), 92 + 0.5 * 8 / 2, 1e-9);
}

TEST(ScanProgressTest, OpenEndedCreepsUpPerItem) {
  TScanProgress p;
  p.SetOpenEnded(true);
  p.SetPosition(1);
  EXPECT_NEAR(p.GetPercent(), 0.00005, 1e-12);
  p.SetPosition(20001);
  EXPECT_NEAR(p.GetPercent(), 0.00005 + 20000 * (100 - 0.00005) / 2000000, 1e-9);
}

TEST(ScanProgressTest, BuildAndMergeModes) {
  struct Case {
    bool building;
    double start, expected;
  };
  // Total 1000, position 0 -> 100: far from the end a share of the total
  // times 0.05 (build) or 0.25 (merge); near the end a share of what remains.
  const Case cases[] = {{true, 0, 0.005}, {false, 0, 0.025}, {true, 95, 95 + 0.1 * 5 / 100},
                        {false, 95, 95 + 0.1 * 5 / 20}};
  for (const Case& c : cases) {
    TScanProgress p;
    p.SetTotal(50);
    p.SetPercent(c.start);
    c.building ? p.SetBuilding(true) : p.SetMerging(true);
    p.SetTotal(1000);
    p.SetPosition(100);
    EXPECT_NEAR(p.GetPercent(), c.expected, 1e-9) << c.building << " " << c.start;
    EXPECT_EQ(p.GetTotal(), 50u);  // the ordinary counters are left alone
    EXPECT_EQ(p.BuildPosition(), 100u);
    p.SetPosition(50);  // never back
    EXPECT_EQ(p.BuildPosition(), 100u);
  }
  // Switching the mode starts its position again.
  TScanProgress p;
  p.SetBuilding(true);
  p.SetTotal(10);
  p.SetPosition(4);
  p.SetBuilding(false);
  p.SetMerging(true);
  EXPECT_EQ(p.BuildPosition(), 0u);
}

TEST(ScanProgressTest, PercentIsClampedAndResetKeepsTotals) {
  const std::pair<double, double> cases[] = {{1 - 2, 0}, {50 - 2, 48}, {150, 100}};
  for (auto [value, expected] : cases) {
    TScanProgress p;
    p.SetPercent(value);
    EXPECT_EQ(p.GetPercent(), expected);
  }
  TScanProgress p;
  p.SetTotal(10);
  p.SetPosition(5);
  p.SetOpenEnded(true);
  p.Reset();
  EXPECT_EQ(p.GetPercent(), 0);
  EXPECT_EQ(p.LastPosition(), 0u);
  EXPECT_FALSE(p.IsOpenEnded());
  EXPECT_EQ(p.GetTotal(), 10u);
}

}  // namespace
}  // namespace ondo::test
