#include "sources/portal/toolbarversion.h"

#include <gtest/gtest.h>

namespace ondo {
namespace {

TEST(ToolbarVersion, TheFourNumbersCompareAsNumbers) {
  struct Case {
    const char* version;
    bool enough;
  };
  for (const Case& c : {Case{"6, 1, 2, 0", true}, Case{"6, 1, 10, 0", true}, Case{"10, 0, 0, 0", true},
                        Case{"6, 1, 1, 9", false}, Case{"5, 9, 9, 9", false}, Case{"0, 0, 0, 0", false},
                        Case{"6.1.2.1", true}, Case{"Unknown", true}, Case{"6, 1", false}}) {
    EXPECT_EQ(ToolbarVersionAtLeast(c.version, kRequiredToolbarVersion), c.enough) << c.version;
  }
}

TEST(ToolbarVersion, NoToolbarInstalledIsNotEnough) { EXPECT_FALSE(CheckToolbarVersion()); }

}  // namespace
}  // namespace ondo
