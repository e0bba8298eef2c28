#pragma once
// The start-up services with a display: the splash window and bringing the
// application's window to the front. The program's own services
// (app/programservices.h) build on these and make the main window.
#include "core/startupservices.h"

namespace ondo {

class TWidgetStartupServices : public TStartupServices {
 public:
  // Raises and activates the active window, when there is one.
  void BringApplicationToFront() override;
  // A shown TPreloadForm.
  std::unique_ptr<TSplashBase> CreateSplash(bool stayOnTop) override;
};

}  // namespace ondo
