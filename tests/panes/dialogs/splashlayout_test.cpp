/*
 * Checks the splash window's time limit for texts against a clock the test controls, and the
 * picture size and text place chosen for four editions.
 */
#include "panes/dialogs/splashlayout.h"

#include <gtest/gtest.h>

#include "core/settings/buildidentity.h"

namespace ondo {
namespace {

TEST(SplashTiming, TextsAreDrawnUpTo2000MsAfterShowing) {
  int64_t now = 5000;
  TSplashTiming timing([&now] { return now; });
  timing.MarkShown();
  // The clock reads now by reference, so setting it moves the time: 7000 is the last moment
  // allowed and 7001 is refused.
  for (const auto& [after, allowed] : {std::pair{0, true}, {1999, true}, {2000, true}, {2001, false}, {9000, false}}) {
    now = 5000 + after;
    EXPECT_EQ(timing.TextAllowed(), allowed) << after;
  }
  // now stands at 14000 after the loop, so without a fresh start the text would still be refused.
  timing.MarkShown();  // shown again: the rule starts over
  EXPECT_TRUE(timing.TextAllowed());
}

TEST(SplashLayout, ThePortalEditionHasItsOwnPictureAndTextPlace) {
  const TSplashLayout portal = SplashLayoutFor(kEditionPortal);
  EXPECT_EQ(portal.width, 305);
  EXPECT_EQ(portal.height, 252);
  EXPECT_EQ(portal.textLeft, 42);
  EXPECT_EQ(portal.textTop, 219);
  for (int edition : {kEditionStandard, kEditionWorkgroupServer, kEditionWorkgroupClient}) {
    const TSplashLayout layout = SplashLayoutFor(edition);
    EXPECT_EQ(layout.width, 455);
    EXPECT_EQ(layout.textLeft, 70);
    EXPECT_EQ(layout.textTop, 210);
  }
  EXPECT_STRNE(SplashLayoutFor(kEditionStandard).picture, SplashLayoutFor(kEditionWorkgroupClient).picture);
}

}  // namespace
}  // namespace ondo
