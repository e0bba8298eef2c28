#include "store/scannerlinks.h"

#include <atomic>

namespace ondo {
namespace {
std::atomic<TScannerServices*> g_scanners{nullptr};
std::atomic<TWindowServices*> g_window{nullptr};
}  // namespace

void SetScannerServices(TScannerServices* services) { g_scanners.store(services); }
TScannerServices* ScannerServices() { return g_scanners.load(); }
void SetWindowServices(TWindowServices* services) { g_window.store(services); }
TWindowServices* WindowServices() { return g_window.load(); }

}  // namespace ondo
