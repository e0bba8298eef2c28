#include "platform/powerevents.h"

namespace ondo::platform {

namespace {

constexpr const char* kLogindService = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";
constexpr const char* kUPowerService = "org.freedesktop.UPower";
constexpr const char* kUPowerPath = "/org/freedesktop/UPower";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

}  // namespace

PowerNotices::PowerNotices(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
  Subscribe(QDBusConnection::systemBus());
}

PowerNotices::PowerNotices(const QDBusConnection& bus, Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
  Subscribe(bus);
}

void PowerNotices::Subscribe(QDBusConnection bus) {
  if (!bus.isConnected()) return;
  const bool sleep = bus.connect(kLogindService, kLogindPath, kLogindManager, "PrepareForSleep", this,
                                 SLOT(PrepareForSleep(bool)));
  const bool power = bus.connect(kUPowerService, kUPowerPath, kProperties, "PropertiesChanged", this,
                                 SLOT(UPowerPropertiesChanged(QString, QVariantMap, QStringList)));
  listening_ = sleep && power;
}

void PowerNotices::PrepareForSleep(bool start) {
  if (handler_) handler_(start ? PowerNotice::Suspend : PowerNotice::Resume);
}

void PowerNotices::UPowerPropertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                                           const QStringList& invalidated) {
  if (interfaceName != kUPowerService) return;
  if ((changed.contains("OnBattery") || invalidated.contains("OnBattery")) && handler_)
    handler_(PowerNotice::PowerSourceChange);
}

}  // namespace ondo::platform
