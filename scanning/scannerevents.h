#pragma once
// Scanner-thread events: a procedure with one argument that another thread
// hands to the scanner thread through the locked UI copy of the var conduit
// (IScannerVarConduit::QueueScannerThreadEvent). It runs on the scanner
// thread at its next pass, after that pass's scan-state requests and outside
// the conduit locks, in queue order, and is freed after it ran.
//
// The event does not own its argument: the procedure decides what happens to
// it. A std::function procedure may instead capture what it needs.
#include <cstdint>
#include <functional>

namespace ondo {

class TScannerThreadEvent {
 public:
  using Procedure = std::function<void(std::intptr_t argument)>;
  TScannerThreadEvent(Procedure procedure, std::intptr_t argument)
      : procedure_(std::move(procedure)), argument_(argument) {}

  // An event of work that needs no argument.
  explicit TScannerThreadEvent(std::function<void()> work)
      : procedure_([work = std::move(work)](std::intptr_t) { work(); }), argument_(0) {}

  void Run() const {
    if (procedure_) procedure_(argument_);
  }
  std::intptr_t Argument() const { return argument_; }

 private:
  Procedure procedure_;
  std::intptr_t argument_;
};

}  // namespace ondo
