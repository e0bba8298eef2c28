/*
 * Asks for a restart through the first road that applies: the named tool, a headless refusal, or
 * logind.
 */
#include "install/reboot.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QProcess>
#include <cstdlib>
#include <cstring>

namespace ondo {

bool RequestReboot() {
  const char* tool = std::getenv("ONDO_REBOOT_TOOL");
  // An empty variable counts as unset. The call waits for the tool, and only exit code 0 means
  // success.
  if (tool && *tool) return QProcess::execute(QString::fromLocal8Bit(tool), {}) == 0;
  const char* headless = std::getenv("ONDO_HEADLESS");
  if (headless && std::strcmp(headless, "1") == 0) return false;
  QDBusInterface login("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                       QDBusConnection::systemBus());
  if (!login.isValid()) return false;
  // The true lets polkit ask the user.
  const QDBusMessage reply = login.call("Reboot", true);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace ondo
