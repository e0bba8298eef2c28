// A stand-in for the desktop's file manager on the session bus: owns
// "org.freedesktop.FileManager1" and appends the URIs of every ShowItems
// call, one a line, to the file named by its argument, and those of every
// ShowItemProperties call as "properties <uri>" lines. It writes
// "<file>.ready" once the name is owned and runs until it is ended.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStringList>

namespace {

class FakeFileManager : public QDBusVirtualObject {
 public:
  explicit FakeFileManager(QString record) : record_(std::move(record)) {}
  QString introspect(const QString&) const override {
    return "<interface name=\"org.freedesktop.FileManager1\"><method name=\"ShowItems\">"
           "<arg name=\"uris\" type=\"as\" direction=\"in\"/><arg name=\"startupId\" type=\"s\" direction=\"in\"/>"
           "</method><method name=\"ShowItemProperties\"><arg name=\"uris\" type=\"as\" direction=\"in\"/>"
           "<arg name=\"startupId\" type=\"s\" direction=\"in\"/></method></interface>";
  }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const bool properties = message.member() == "ShowItemProperties";
    if ((!properties && message.member() != "ShowItems") || message.arguments().isEmpty()) return false;
    QFile file(record_);
    if (file.open(QIODevice::Append)) {
      const QString prefix = properties ? "properties " : "";
      for (const QString& uri : message.arguments().at(0).toStringList())
        file.write((prefix + uri + "\n").toUtf8());
    }
    connection.send(message.createReply());
    return true;
  }

 private:
  QString record_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  QDBusConnection bus = QDBusConnection::sessionBus();
  FakeFileManager manager(QString::fromLocal8Bit(argv[1]));
  if (!bus.registerVirtualObject("/org/freedesktop/FileManager1", &manager) ||
      !bus.registerService("org.freedesktop.FileManager1"))
    return 1;
  QFile ready(QString::fromLocal8Bit(argv[1]) + ".ready");
  if (!ready.open(QIODevice::WriteOnly)) return 1;
  ready.close();
  return app.exec();
}
