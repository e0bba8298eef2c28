// The idle passes: one after each piece of work the loop handled, again at
// once only when a pass asks, none while nothing happens; and the guard.
#include "mainwindow/window/idledriver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace ondo {
namespace {

TEST(IdleDriverTest, PassesFollowWorkAndStopWhenIdle) {
  int wanted = 0;
  QEventLoop* current = nullptr;
  int quitAt = 1;
  TIdleDriver driver([&] {
    if (driver.Passes() >= quitAt && current) current->quit();
    return wanted-- > 0;
  });
  const auto run = [&](int passes) {
    QEventLoop loop;
    current = &loop;
    quitAt = passes;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    current = nullptr;
  };
  // Work (a timer's tick) makes one pass.
  QTimer::singleShot(0, [] {});
  run(1);
  EXPECT_EQ(driver.Passes(), 1);
  // Nothing else happens: a loop that waits 100 ms makes at most the pass
  // that its own quitting timer causes.
  {
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
  }
  EXPECT_LE(driver.Passes(), 2);
  // A pass that asks for more gets them at once, without other work.
  const int before = driver.Passes();
  wanted = 3;
  QTimer::singleShot(0, [] {});
  run(before + 4);
  EXPECT_EQ(driver.Passes(), before + 4);
}

TEST(IdleDriverTest, GuardLetsOneBodyInAndShutdownIsFinal) {
  TIdleGuard guard;
  EXPECT_FALSE(guard.Enter()) << "not armed";
  guard.Arm();
  EXPECT_TRUE(guard.Enter());
  EXPECT_FALSE(guard.Enter()) << "a nested loop's pass does not re-enter";
  EXPECT_EQ(guard.Value(), 2);
  guard.Leave();
  EXPECT_EQ(guard.Value(), 1);
  EXPECT_TRUE(guard.Enter());
  guard.Shutdown();
  guard.Leave();
  EXPECT_FALSE(guard.Enter());
  guard.Arm();
  EXPECT_FALSE(guard.Enter());
}

}  // namespace
}  // namespace ondo
