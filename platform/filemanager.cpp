/*
 * Sends one blocking ShowItems call over the session bus and takes the type of the reply as the
 * result.
 */
#include "platform/filemanager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QUrl>

namespace ondo::platform {

bool ShowItemInFileManager(const std::string& path) {
  if (path.empty()) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", "ShowItems");
  // Full encoding keeps the URI plain ASCII: a space becomes %20.
  const QString uri = QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
  // ShowItems takes a list of URIs and a startup id, which stays empty here.
  call << QStringList{uri} << QString();
  const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace ondo::platform
