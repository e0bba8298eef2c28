#pragma once
// The start-up services with a display: bringing the application's window
// to the front. The program's own services (app/programservices.h, which
// also makes the splash window and the main window) build on these.
#include "core/startupservices.h"

namespace ondo {

class TWidgetStartupServices : public TStartupServices {
 public:
  // Raises and activates the active window, when there is one.
  void BringApplicationToFront() override;
};

}  // namespace ondo
