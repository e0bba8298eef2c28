#include "core/widgets/widgetservices.h"

#include <QApplication>
#include <QWidget>

#include "core/widgets/plainmainwindow.h"

namespace ondo {

void TWidgetStartupServices::BringApplicationToFront() {
  if (QWidget* window = QApplication::activeWindow()) {
    window->raise();
    window->activateWindow();
  }
}

std::unique_ptr<TMainWindowBase> TWidgetStartupServices::CreateMainWindow() {
  auto window = std::make_unique<TPlainMainWindow>();
  window->show();
  return window;
}

}  // namespace ondo
