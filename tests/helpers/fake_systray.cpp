// A tray helper that ignores the close request: publishes a window of class
// "OndoSystray", stores it in the per-user value "OndoSystrayWindowHandle"
// and runs until it is ended from outside.
#include <QCoreApplication>

#include "core/settings/productregistry.h"
#include "platform/winbus.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ondo::platform::MessageWindow window("OndoSystray", "OndoSystray", [](ondo::platform::Msg&) { return true; });
  if (!window.Published()) return 3;
  ondo::WriteProductRegString("OndoSystrayWindowHandle", std::to_string(window.Handle()), true);
  return QCoreApplication::exec();
}
