#include "core/deskband.h"

#include <unistd.h>

#include "core/settings/buildidentity.h"
#include "core/processstate.h"
#include "core/singleinstance.h"

namespace ondo {
namespace {

constexpr int kPollMs = 200;
constexpr std::uint32_t kWaitLimitMs = 5000;

const char* ClassOf(bool worker) { return worker ? kDeskbandWorkerClass : kDeskbandLoaderClass; }

void PostToClass(const char* className, platform::WPARAM wParam, platform::LPARAM lParam) {
  const std::uint32_t message = WM_ONDO_DESKBAND();
  if (message == 0) return;
  for (const platform::WindowInfo& window : platform::FindWindows(className, ""))
    platform::PostMessage(window.hwnd, message, wParam, lParam);
}

// Waits while (or until) a window of the class exists; true when the wanted
// state was reached.
bool WaitForClass(bool worker, bool wantPresent) {
  const TInstanceClock& clock = InstanceClock();
  const std::uint32_t start = clock.nowMs();
  while (DeskbandWindowExists(worker) != wantPresent && clock.nowMs() - start < kWaitLimitMs)
    clock.sleep(kPollMs);
  return DeskbandWindowExists(worker) == wantPresent;
}

}  // namespace

bool DeskbandWindowExists(bool worker) {
  if (Edition() == kEditionWorkgroupServer) return false;
  return platform::FindWindow(ClassOf(worker), "") != 0;
}

void PostDeskbandCommand(platform::WPARAM wParam, platform::LPARAM lParam, bool toWorker, bool toLoader) {
  if (toWorker) PostToClass(kDeskbandWorkerClass, wParam, lParam);
  if (toLoader) PostToClass(kDeskbandLoaderClass, wParam, lParam);
}

void PostToOfficeToolbars() {
  const std::uint32_t message = WM_ONDO_DESKBAND();
  if (message == 0) return;
  PostToMatchingWindows(message, 0, 0, ProductName(), kOfficeToolbarClass);
}

void PostToMatchingWindows(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam,
                           const std::string& title, const std::string& className) {
  const pid_t self = getpid();
  for (const platform::WindowInfo& window : platform::FindWindows(className, title))
    if (window.pid != self) platform::PostMessage(window.hwnd, message, wParam, lParam);
}

bool CloseDeskband(bool workerFirst) {
  if (Edition() == kEditionWorkgroupServer) return true;
  if (workerFirst)
    PostDeskbandCommand(4, 0, false, true);
  else
    PostDeskbandCommand(0, 0, true, true);
  const bool gone = WaitForClass(workerFirst, false);
  if (workerFirst && !gone) return CloseDeskband(false);
  return gone;
}

bool StartDeskband(bool wanted) {
  if (Edition() == kEditionWorkgroupServer || !wanted || !DeskbandWindowExists(false)) return false;
  PostDeskbandCommand(5, 0, false, true);
  return WaitForClass(true, true);
}

}  // namespace ondo
