#include "panes/dialogs/splashlayout.h"

#include <chrono>

#include "core/settings/buildidentity.h"

namespace ondo {

TSplashLayout SplashLayoutFor(int edition) {
  switch (edition) {
    case kEditionPortal:
      return {":/panes/pictures/murrasplash.png", 305, 252, 42, 219};
    case kEditionWorkgroupServer:
    case kEditionWorkgroupClient:
      return {":/panes/pictures/workgroupsplash.png", 455, 318, 70, 210};
    default:
      return {":/panes/pictures/splash.png", 455, 318, 70, 210};
  }
}

TSplashClock SteadySplashClock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

}  // namespace ondo
