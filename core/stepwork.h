#pragma once
// Base of every step-wise work object: long work that must not block the
// thread that drives it is written as a state machine whose Step() does one
// step. The owner calls Step() from its timer or loop until it reports
// completion, or runs the work to the end at once with RunToEnd().

namespace ondo {

class TStateContainer {
 public:
  TStateContainer() = default;
  virtual ~TStateContainer() = default;
  TStateContainer(const TStateContainer&) = delete;
  TStateContainer& operator=(const TStateContainer&) = delete;

  // Performs one step; true when the work is complete.
  virtual bool Step() = 0;

  // Calls Step() until it returns true.
  TStateContainer& RunToEnd();

  // The current state, 0 after construction; its meaning is the derived class's.
  int State() const { return state_; }

 protected:
  void SetState(int state) { state_ = state; }

 private:
  int state_ = 0;
};

}  // namespace ondo
