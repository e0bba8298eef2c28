#pragma once
// The web server that serves the search server to other machines: the
// authentication proxy's service, "ondo-authproxy.service", asked through
// the service manager ("/usr/bin/systemctl", or the program $ONDO_SYSTEMCTL
// names). The service manager runs with an argument list, never a command
// line.
#include <string>
#include <vector>

namespace ondo::platform {

inline constexpr const char* kWebServerUnit = "ondo-authproxy.service";

// The service manager program.
std::string ServiceManagerProgram();
// The arguments of one request: the verb, then the unit.
std::vector<std::string> WebServerArguments(const std::string& verb);

// True when the service manager reports the service active; false when it
// cannot be run, is not answering within 30 s, or reports anything else.
bool IsWebServerRunning();
// Start and stop requests; true when the service manager ended with 0.
bool StartWebServer();
bool StopWebServer();

}  // namespace ondo::platform
