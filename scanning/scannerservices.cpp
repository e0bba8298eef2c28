#include "scanning/scannerservices.h"

#include "scanning/threadroles.h"
#include "scanning/varconduit.h"

namespace ondo {

bool TScannerThreadServices::OnScannerThread() { return ondo::OnScannerThread(); }

void TScannerThreadServices::QueueToScannerThread(std::function<void()> work) {
  if (ondo::OnScannerThread()) {
    work();
    return;
  }
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  conduit->QueueScannerThreadEvent(TScannerThreadEvent(std::move(work)));
}

}  // namespace ondo
