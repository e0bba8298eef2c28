/*
 * Checks the contract of stepwise work: Step() does one piece and returns true once the work is
 * complete, and RunToEnd() repeats it up to that point. An owner may also call Step() itself.
 */
#include "core/stepwork.h"

#include <gtest/gtest.h>

namespace ondo {
namespace {

// Completes after a given number of steps, counting its state up.
class CountingWork : public TStateContainer {
 public:
  explicit CountingWork(int stepsToComplete) : stepsToComplete_(stepsToComplete) {}
  bool Step() override {
    ++calls;
    SetState(State() + 1);
    // Tested after counting up, so with 3 the calls return false, false, true.
    return State() >= stepsToComplete_;
  }
  int calls = 0;

 private:
  int stepsToComplete_;
};

TEST(StepWorkTest, StartsInStateZero) { EXPECT_EQ(CountingWork(3).State(), 0); }

TEST(StepWorkTest, RunToEndStepsUntilComplete) {
  for (int steps : {1, 2, 7}) {
    SCOPED_TRACE(steps);
    CountingWork work(steps);
    TStateContainer& same = work.RunToEnd();
    // Compares addresses: RunToEnd must return the object itself, not a copy.
    EXPECT_EQ(&same, &work);
    EXPECT_EQ(work.calls, steps);
    EXPECT_EQ(work.State(), steps);
  }
}

TEST(StepWorkTest, OwnerDrivenSteps) {
  CountingWork work(3);
  EXPECT_FALSE(work.Step());
  EXPECT_FALSE(work.Step());
  EXPECT_TRUE(work.Step());
  EXPECT_EQ(work.calls, 3);
}

}  // namespace
}  // namespace ondo
