#include "platform/messagebox.h"

#include <QCoreApplication>
#include <QString>
#include <QVariant>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace ondo::platform {
namespace {

std::mutex& DisplayLock() {
  static std::mutex lock;
  return lock;
}

MessageBoxDisplay& InstalledDisplay() {
  static MessageBoxDisplay display;
  return display;
}

bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The GUI application class is looked up by name so that this layer needs
// Qt Core only.
bool GuiApplicationOnScreen() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !app->inherits("QGuiApplication")) return false;
  const QString platform = app->property("platformName").toString();
  return !platform.isEmpty() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

bool IsHeadless() {
  if (const char* forced = std::getenv("ONDO_HEADLESS")) {
    if (std::strcmp(forced, "1") == 0) return true;
    if (std::strcmp(forced, "0") == 0) return false;
  }
  if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return true;
  return !GuiApplicationOnScreen();
}

MessageBoxDisplay SetMessageBoxDisplay(MessageBoxDisplay display) {
  std::lock_guard<std::mutex> guard(DisplayLock());
  MessageBoxDisplay previous = std::move(InstalledDisplay());
  InstalledDisplay() = std::move(display);
  return previous;
}

MessageBoxReply RunMessageBox(const MessageBoxRequest& request) {
  MessageBoxDisplay display;
  if (!IsHeadless()) {
    std::lock_guard<std::mutex> guard(DisplayLock());
    display = InstalledDisplay();
  }
  if (display) return display(request);
  LogEvent(request.eventType, request.text);
  return MessageBoxReply{request.defaultAnswer, false};
}

}  // namespace ondo::platform
