#include "core/browserhelpers.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ondo {

namespace {

std::atomic<int> decided{-1};

bool EnvIs(const char* name, const char* value) {
  const char* set = std::getenv(name);
  return set && std::strcmp(set, value) == 0;
}

bool EnvSet(const char* name) {
  const char* set = std::getenv(name);
  return set && *set;
}

// Why the engine may not run, "" when it may.
std::string Refusal() {
  if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return "no display";
  if (EnvIs("QT_QPA_PLATFORM", "offscreen") || EnvIs("QT_QPA_PLATFORM", "minimal")) return "no display (offscreen)";
  if (geteuid() == 0 && !EnvIs("QTWEBENGINE_DISABLE_SANDBOX", "1"))
    return "running as root without QTWEBENGINE_DISABLE_SANDBOX=1";
  return {};
}

bool Decide() { return Refusal().empty(); }

}  // namespace

bool WebEngineUsable() {
  int value = decided.load();
  if (value < 0) {
    value = Decide() ? 1 : 0;
    decided.store(value);
  }
  return value == 1;
}

std::string WebEngineRefusalReason() { return WebEngineUsable() ? std::string() : Refusal(); }

void ResetWebEngineUsable() { decided.store(-1); }

}  // namespace ondo
