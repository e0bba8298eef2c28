/*
 * Brings forward the window Qt counts as active, and otherwise changes nothing.
 */
#include "core/widgets/widgetservices.h"

#include <QApplication>
#include <QWidget>

namespace ondo {

void TWidgetStartupServices::BringApplicationToFront() {
  if (QWidget* window = QApplication::activeWindow()) {
    window->raise();
    window->activateWindow();
  }
}

}  // namespace ondo
