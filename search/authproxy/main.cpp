// ondo-authproxy: the authentication proxy in front of the search server
// (search/authproxy/authproxy.h).
//
//   ondo-authproxy [--pam-confdir DIR]
//     DIR holds the PAM stack "ondo-authproxy" instead of the system's
//     folder (tests). Prints "Listening on <address>:<port>" once it
//     listens; exits 1 when it cannot start (the reason on stderr and in the
//     event log).
#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "platform/eventlog.h"
#include "search/authproxy/authproxy.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::string pamConfDir;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--pam-confdir" && i + 1 < argc) {
      pamConfDir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: ondo-authproxy [--pam-confdir DIR]\n");
      return 2;
    }
  }
  const ondo::TProxySettings settings = ondo::ReadProxySettings();
  ondo::TAuthProxy proxy(settings, pamConfDir);
  std::string error;
  if (!proxy.Start(error)) {
    const std::string text = "Ondo authentication proxy not started: " + error;
    std::fprintf(stderr, "%s\n", text.c_str());
    ondo::platform::LogEvent(ondo::platform::EventType::Error, text);
    return 1;
  }
  std::printf("Listening on %s:%d\n", settings.listenAddress.c_str(), proxy.Port());
  std::fflush(stdout);
  return app.exec();
}
