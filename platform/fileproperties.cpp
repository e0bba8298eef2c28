/*
 * Checks that the session bus is connected and the file manager's name has an owner, then makes
 * one blocking ShowItemProperties call for the whole list.
 */
#include "platform/fileproperties.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QStringList>
#include <QUrl>

namespace ondo::platform {

bool ShowItemProperties(const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  const QString service = "org.freedesktop.FileManager1";
  // With no owner the answer is false at once, so the call below does not make the bus start a
  // file manager.
  if (!bus.interface()->isServiceRegistered(service).value()) return false;
  QDBusInterface manager(service, "/org/freedesktop/FileManager1", service, bus);
  manager.setTimeout(5000);
  QStringList uris;
  for (const std::string& path : paths) uris << QUrl::fromLocalFile(QString::fromStdString(path)).toString();
  const QDBusMessage answer = manager.call("ShowItemProperties", uris, QString());
  return answer.type() == QDBusMessage::ReplyMessage;
}

}  // namespace ondo::platform
