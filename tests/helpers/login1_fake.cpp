// A stand-in for the login manager on the bus that $DBUS_SYSTEM_BUS_ADDRESS
// names: it owns org.freedesktop.login1, prints "ready", and for each line
// "true" or "false" on its input sends the manager's PrepareForSleep signal
// with that value (a suspend, a resume) and prints "sent <value>". It ends
// at the end of its input.
//
// Usage: login1_fake
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected() || !bus.registerService("org.freedesktop.login1")) {
    std::fprintf(stderr, "login1_fake: cannot own org.freedesktop.login1\n");
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
    if (line != "true" && line != "false") continue;
    QDBusMessage signal =
        QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
    signal << (line == "true");
    bus.send(signal);
    bus.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                            "GetId"));  // the signal is out once the bus answers
    std::printf("sent %s\n", line.c_str());
    std::fflush(stdout);
  }
  return 0;
}
