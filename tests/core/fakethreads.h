/*
 * Lets a test check the order in which worker threads are driven without starting any. Calls
 * append a short text to a list owned by the test, waits return at once with the answers given to
 * the constructor, and the terminate calls set flags that can be queried afterwards.
 */
#pragma once
// Worker threads that only record what the start-up and the close ask of them.
#include <stdexcept>
#include <string>
#include <vector>

#include "core/workerthreads.h"

namespace ondo::test {

// Records the calls; the waits answer as configured.
class TFakeThreads : public TWorkerThreads {
 public:
  // The list is neither owned nor checked for null, so it must exist and outlive this object.
  TFakeThreads(bool ready, bool finishes, std::vector<std::string>* calls)
      : ready_(ready), finishes_(finishes), calls_(calls) {}
  void ResumeSearchThread() override { calls_->push_back("resume search"); }
  void ResumeScannerThread() override { calls_->push_back("resume scanner"); }
  // Does not wait; the time limit shows up only in the text, so 500 gives "wait ready 500".
  bool WaitScannerReady(int ms) override {
    calls_->push_back("wait ready " + std::to_string(ms));
    return ready_;
  }
  void SetUIReady() override { calls_->push_back("ui ready"); }
  // Queries like this one leave no entry in the list.
  bool ScannerTerminateRequested() const override { return scannerTerminated_; }
  void TerminateScanner() override {
    scannerTerminated_ = true;
    calls_->push_back("terminate scanner");
  }
  bool WaitScannerFinished(int ms) override {
    calls_->push_back("wait finished " + std::to_string(ms));
    return finishes_;
  }
  void AbandonScanner() override { calls_->push_back("abandon"); }
  bool SearchTerminateRequested() const override { return searchTerminated_; }
  void TerminateSearchAndWait() override {
    searchTerminated_ = true;
    calls_->push_back("terminate search");
  }
  void SyncToUI() override { calls_->push_back("sync"); }
  void LoadScanStates() override { calls_->push_back("load states"); }
  void SaveScanStates() override {
    calls_->push_back("save states");
    // Thrown after the entry is made, so the list shows the attempt even when saving fails.
    if (saveFails) throw std::runtime_error("state.ini is gone");
  }

  bool saveFails = false;

 private:
  bool ready_, finishes_;
  bool scannerTerminated_ = false, searchTerminated_ = false;
  std::vector<std::string>* calls_;
};

}  // namespace ondo::test
