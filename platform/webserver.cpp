#include "platform/webserver.h"

#include <cstdlib>

#include "platform/process.h"

namespace ondo::platform {
namespace {

constexpr int kRequestTimeoutMs = 30000;

bool Request(const std::string& verb) {
  StartOptions options;
  options.hidden = true;
  ProcessHandle process = StartProcess(ServiceManagerProgram(), WebServerArguments(verb), options);
  if (!process.Valid()) return false;
  if (!process.Wait(kRequestTimeoutMs)) return false;
  return process.ExitCode() == 0;
}

}  // namespace

std::string ServiceManagerProgram() {
  const char* forced = std::getenv("ONDO_SYSTEMCTL");
  return forced && *forced ? std::string(forced) : std::string("/usr/bin/systemctl");
}

std::vector<std::string> WebServerArguments(const std::string& verb) { return {verb, kWebServerUnit}; }

bool IsWebServerRunning() { return Request("is-active"); }
bool StartWebServer() { return Request("start"); }
bool StopWebServer() { return Request("stop"); }

}  // namespace ondo::platform
