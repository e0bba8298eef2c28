#include "core/widgets/widgetservices.h"

#include <QApplication>
#include <QWidget>

#include "core/widgets/preloadform.h"

namespace ondo {

void TWidgetStartupServices::BringApplicationToFront() {
  if (QWidget* window = QApplication::activeWindow()) {
    window->raise();
    window->activateWindow();
  }
}

std::unique_ptr<TSplashBase> TWidgetStartupServices::CreateSplash(bool stayOnTop) {
  auto splash = std::make_unique<TPreloadForm>(stayOnTop);
  splash->show();
  return splash;
}

}  // namespace ondo
