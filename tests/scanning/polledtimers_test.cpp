#include "scanning/polledtimers.h"

#include <gtest/gtest.h>

#include <vector>

#include "scanning/scanclock.h"

namespace ondo {
namespace {

class PolledTimersTest : public ::testing::Test {
 protected:
  void SetUp() override { SetScanClock(&clock); }
  void TearDown() override { SetScanClock(nullptr); }

  // A timer of `interval` armed at tick `armedAt`, counting its fires.
  TSTimer* CountingTimer(std::uint32_t armedAt, std::uint32_t interval) {
    clock.SetTick(armedAt);
    TSTimer* timer = manager.AddTimer(true, interval);
    timer->SetCallback([this](TSTimer&) { ++fires; });
    return timer;
  }
  // Ticks at each clock value; the fire count after each.
  std::vector<int> TickAt(const std::vector<std::uint32_t>& ticks) {
    std::vector<int> counts;
    for (std::uint32_t t : ticks) {
      clock.SetTick(t);
      manager.Tick();
      counts.push_back(fires);
    }
    return counts;
  }

  TManualScanClock clock;
  TSTimerManager manager;
  int fires = 0;
};

TEST_F(PolledTimersTest, KeepsItsCadenceFromThePreviousDueTime) {
  TSTimer* timer = CountingTimer(10000, 5000);  // due 15000
  EXPECT_EQ(TickAt({15000, 15001}), (std::vector<int>{0, 1}));
  EXPECT_EQ(timer->Due(), 20000u);  // old due + interval, not tick time + interval
}

TEST_F(PolledTimersTest, LateTimerFiresOncePerTickUntilCaughtUp) {
  CountingTimer(0, 5000);  // due 5000; the clock 12000 ms past it
  EXPECT_EQ(TickAt({17000, 17000, 17000, 17000, 17000, 20001}), (std::vector<int>{1, 2, 3, 3, 3, 4}));
}

TEST_F(PolledTimersTest, FiresOnTimeAcrossTheClockWrap) {
  struct Case {
    std::uint32_t armedAt, interval;
    std::vector<std::uint32_t> ticks;
    std::vector<int> fires;
  };
  const std::vector<Case> cases = {
      // Due just before the wrap, first tick just after it: fires at once.
      {4294967295u - 5000 - 10, 5000, {4294967280u, 3, 4}, {0, 1, 1}},
      // The next due time passes 2^32: no fire until the clock wraps, then on time.
      {4294960000u, 5000, {4294965001u, 4294967290u, 1000, 2705}, {1, 1, 1, 2}},
  };
  for (const auto& c : cases) {
    fires = 0;
    TSTimer* timer = CountingTimer(c.armedAt, c.interval);
    EXPECT_EQ(TickAt(c.ticks), c.fires) << c.armedAt;
    manager.RemoveTimer(timer);
  }
}

TEST_F(PolledTimersTest, UnarmedOrSilentTimersRunNothing) {
  TSTimer* unarmed = manager.AddTimer(true, 10);
  TSTimer* inactive = CountingTimer(0, 10);
  inactive->SetActive(false);
  TSTimer* noCallback = manager.AddTimer(true, 10);
  noCallback->Rearm();
  EXPECT_EQ(TickAt({100, 4294967294u, 50}), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(unarmed->Due(), TSTimer::kNotArmed);
}

TEST_F(PolledTimersTest, CallbackMayRemoveTimersDuringATick) {
  std::vector<int> order;
  clock.SetTick(0);
  TSTimer* first = manager.AddTimer(true, 10);
  TSTimer* second = manager.AddTimer(true, 10);
  first->SetCallback([&](TSTimer& self) {
    order.push_back(1);
    manager.RemoveTimer(&self);
    manager.RemoveTimer(second);
  });
  second->SetCallback([&](TSTimer&) { order.push_back(2); });
  TSTimer* third = manager.AddTimer(true, 10);
  third->SetCallback([&](TSTimer&) { order.push_back(3); });
  TickAt({11, 22});
  EXPECT_EQ(order, (std::vector<int>{1, 3, 3}));
  EXPECT_EQ(manager.TimerCount(), 1u);
}

}  // namespace
}  // namespace ondo
