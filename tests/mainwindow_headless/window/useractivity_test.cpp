// The activity checks: key-downs once per tick while a typing field has the
// focus, and activity from presses or the pointer moved to a new spot.
#include "mainwindow/window/useractivity.h"

#include <gtest/gtest.h>

namespace ondo {
namespace {

TEST(UserActivityTest, KeyDownsOncePerTickWhileTyping) {
  std::uint32_t tick = 10;
  bool pending = true;
  bool typing = true;
  TUserActivity activity({[&tick] { return tick; }, [&pending] { return pending; }, [] { return QPoint(); },
                          [&typing] { return typing; }});
  EXPECT_TRUE(activity.KeyDownPending());
  EXPECT_FALSE(activity.KeyDownPending()) << "the same tick answers no";
  tick = 11;
  typing = false;
  EXPECT_FALSE(activity.KeyDownPending()) << "not in the box or a column field";
  tick = 12;
  typing = true;
  pending = false;
  EXPECT_FALSE(activity.KeyDownPending());
}

TEST(UserActivityTest, PressesOrThePointerMovedToANewSpot) {
  bool pending = false;
  QPoint cursor(5, 5);
  TUserActivity activity({[] { return 0u; }, [&pending] { return pending; }, [&cursor] { return cursor; },
                          [] { return true; }});
  activity.Arm();
  EXPECT_FALSE(activity.UserActivityPending()) << "the pointer where it was when the search began";
  cursor = QPoint(6, 5);
  EXPECT_TRUE(activity.UserActivityPending());
  EXPECT_FALSE(activity.UserActivityPending()) << "the new spot is remembered";
  pending = true;
  EXPECT_TRUE(activity.UserActivityPending());
}

}  // namespace
}  // namespace ondo
