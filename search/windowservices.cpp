#include "search/windowservices.h"

#include <utility>

#include "core/startupservices.h"
#include "platform/inputpending.h"
#include "scanning/threadroles.h"

namespace ondo {

bool TProgramWindowServices::OnUIThread() { return OnMainThread(); }

bool TProgramWindowServices::ProgramClosing() { return ondo::ProgramClosing(); }

bool TProgramWindowServices::UserActivityPending() { return platform::UserInputPending(); }

void TProgramWindowServices::InterruptionArmed() { platform::DiscardPendingInput(); }

void InstallProgramWindowServices(std::function<bool()> applicationActive) {
  static TProgramWindowServices* services = nullptr;  // asked until the process ends
  if (services) return;
  services = new TProgramWindowServices;
  platform::SetInputEventSource(platform::OpenDisplayInputSource());
  platform::SetApplicationActiveTest(std::move(applicationActive));
  SetWindowServices(services);
}

}  // namespace ondo
