#include "platform/powerevents.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <vector>

#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

using platform::PowerNotice;
using platform::PowerNotices;

// A message bus of the test's own: the sender takes the services' names and
// sends their signals.
class PowerNoticesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(daemon_.waitForStarted(10000)) << "dbus-daemon is missing (scripts/install-deps)";
    QDeadlineTimer deadline(10000);
    while (!daemon_.canReadLine() && !deadline.hasExpired()) daemon_.waitForReadyRead(100);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    ASSERT_FALSE(address_.isEmpty());
    listener_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, "power-listener"));
    sender_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, "power-sender"));
    ASSERT_TRUE(listener_->isConnected() && sender_->isConnected());
    ASSERT_TRUE(sender_->registerService("org.freedesktop.login1"));
    ASSERT_TRUE(sender_->registerService("org.freedesktop.UPower"));
  }
  void TearDown() override {
    listener_.reset();
    sender_.reset();
    QDBusConnection::disconnectFromBus("power-listener");
    QDBusConnection::disconnectFromBus("power-sender");
    daemon_.terminate();
    daemon_.waitForFinished(5000);
  }

  void Send(const QString& path, const QString& interface, const QString& member, const QVariantList& args) {
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, member);
    signal.setArguments(args);
    ASSERT_TRUE(sender_->send(signal));
  }
  void SendSleep(bool start) {
    Send("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {start});
  }
  void SendPower(const QString& interface, const QVariantMap& changed) {
    Send("/org/freedesktop/UPower", "org.freedesktop.DBus.Properties", "PropertiesChanged",
         {interface, changed, QStringList()});
  }
  // Runs the loop until `count` notices came, or 10 s passed.
  void WaitFor(size_t count) {
    QDeadlineTimer deadline(10000);
    while (seen_.size() < count && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }

  QProcess daemon_;
  QString address_;
  std::unique_ptr<QDBusConnection> listener_, sender_;
  std::vector<PowerNotice> seen_;
};

TEST_F(PowerNoticesTest, SleepAndPowerSourceSignalsBecomeNotices) {
  PowerNotices notices(*listener_, [this](PowerNotice notice) { seen_.push_back(notice); });
  ASSERT_TRUE(notices.Listening());
  SendSleep(true);
  // Another interface's property change and another property are passed over.
  SendPower("org.freedesktop.UPower.Device", {{"OnBattery", true}});
  SendPower("org.freedesktop.UPower", {{"LidIsClosed", true}});
  SendPower("org.freedesktop.UPower", {{"OnBattery", true}});
  SendSleep(false);
  WaitFor(3);
  // Whatever might still come in: nothing more is expected.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  EXPECT_EQ(seen_, (std::vector<PowerNotice>{PowerNotice::Suspend, PowerNotice::PowerSourceChange,
                                             PowerNotice::Resume}));
}

TEST_F(PowerNoticesTest, ASignalFromAnotherSenderIsNotTaken) {
  PowerNotices notices(*listener_, [this](PowerNotice notice) { seen_.push_back(notice); });
  // A third connection that does not own logind's name.
  QDBusConnection stranger = QDBusConnection::connectToBus(address_, "power-stranger");
  QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                   "PrepareForSleep");
  signal.setArguments({true});
  ASSERT_TRUE(stranger.send(signal));
  // A round trip: the bus has passed the stranger's signal on before the
  // real one is sent.
  ASSERT_TRUE(stranger.interface()->isServiceRegistered("org.freedesktop.login1").value());
  SendSleep(false);
  WaitFor(1);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  EXPECT_EQ(seen_, std::vector<PowerNotice>{PowerNotice::Resume});
  QDBusConnection::disconnectFromBus("power-stranger");
}

TEST(PowerNoticesNoBusTest, WithoutABusNothingListensAndNothingFails) {
  QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/ondo-test-bus", "power-none");
  bool called = false;
  PowerNotices notices(none, [&](PowerNotice) { called = true; });
  EXPECT_FALSE(notices.Listening());
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(called);
  QDBusConnection::disconnectFromBus("power-none");
}

}  // namespace
}  // namespace ondo::test
