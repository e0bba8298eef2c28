#pragma once
// The machine's power notices, read from the system bus: logind's
// "PrepareForSleep" signal (true before the machine suspends or hibernates,
// false after it resumes) and UPower's "OnBattery" property changes (the
// power source switched between line and battery). With no bus, or no such
// services on it, no notice ever arrives and nothing is reported: the
// program runs as on a machine that never sleeps.
//
// Lives on the thread that makes it (the user-interface thread); the handler
// runs there, from the event loop.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace ondo::platform {

enum class PowerNotice { Suspend, Resume, PowerSourceChange };

class PowerNotices : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(PowerNotice)>;

  // Listens on the system bus.
  explicit PowerNotices(Handler handler, QObject* parent = nullptr);
  // Listens on the given bus (tests run a bus of their own).
  PowerNotices(const QDBusConnection& bus, Handler handler, QObject* parent = nullptr);

  // Whether the bus was reached and both signals are subscribed to.
  bool Listening() const { return listening_; }

 private slots:
  void PrepareForSleep(bool start);
  void UPowerPropertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                               const QStringList& invalidated);

 private:
  void Subscribe(QDBusConnection bus);

  Handler handler_;
  bool listening_ = false;
};

}  // namespace ondo::platform
