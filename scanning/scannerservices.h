#pragma once
// The scanning side of what the tab databases expect (store/scannerlinks.h),
// as far as the scanner thread and the conduits answer it: which thread is
// the scanner thread, and queueing work to it through the locked UI copy of
// the var conduit. The scanner manager fills in the rest.
#include "store/scannerlinks.h"

namespace ondo {

class TScannerThreadServices : public TScannerServices {
 public:
  bool OnScannerThread() override;
  // On the scanner thread the work runs at once; elsewhere it becomes a
  // scanner-thread event that runs at the thread's next pass.
  void QueueToScannerThread(std::function<void()> work) override;
};

}  // namespace ondo
