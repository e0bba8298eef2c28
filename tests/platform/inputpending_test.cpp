#include "platform/inputpending.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace ondo::platform {
namespace {

// Presses that the test queues; each read takes them all.
class QueuedPresses : public IInputEventSource {
 public:
  explicit QueuedPresses(int* queued) : queued_(queued) {}
  bool ReadPresses() override {
    const bool any = *queued_ > 0;
    *queued_ = 0;
    return any;
  }

 private:
  int* queued_;
};

class InputPendingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInputEventSource(std::make_unique<QueuedPresses>(&queued_));
    SetApplicationActiveTest([this] { return active_; });
  }
  void TearDown() override {
    SetInputEventSource(nullptr);
    SetApplicationActiveTest({});
  }
  // The layer reads its source at most every 250 microseconds.
  static bool PendingAfterAWhile() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return UserInputPending();
  }

  int queued_ = 0;
  bool active_ = true;
};

TEST_F(InputPendingTest, OnlyPressesAfterTheDiscardCountAndTheyStayPending) {
  queued_ = 3;
  DiscardPendingInput();
  EXPECT_FALSE(PendingAfterAWhile()) << "queued before the search began";
  queued_ = 1;
  EXPECT_TRUE(PendingAfterAWhile());
  EXPECT_TRUE(PendingAfterAWhile()) << "pending until the next discard";
  DiscardPendingInput();
  EXPECT_FALSE(PendingAfterAWhile());
}

TEST_F(InputPendingTest, PressesReadWhileAnotherApplicationIsActiveAreDropped) {
  DiscardPendingInput();
  active_ = false;
  queued_ = 1;
  EXPECT_FALSE(PendingAfterAWhile());
  active_ = true;
  EXPECT_FALSE(PendingAfterAWhile()) << "the press went with the read";
  queued_ = 1;
  EXPECT_TRUE(PendingAfterAWhile());
}

TEST_F(InputPendingTest, WithoutASourceOrADisplayInputIsNeverPending) {
  SetInputEventSource(nullptr);
  DiscardPendingInput();
  EXPECT_FALSE(PendingAfterAWhile());
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  EXPECT_EQ(OpenDisplayInputSource(), nullptr);
  if (display) setenv("DISPLAY", saved.c_str(), 1);
}

TEST_F(InputPendingTest, WithoutATestForTheActiveApplicationNoInputCounts) {
  SetApplicationActiveTest({});
  DiscardPendingInput();
  queued_ = 1;
  EXPECT_FALSE(PendingAfterAWhile());
}

}  // namespace
}  // namespace ondo::platform
