#include "core/browserhelpers.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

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

bool Decide() {
  if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return false;
  if (EnvIs("QT_QPA_PLATFORM", "offscreen") || EnvIs("QT_QPA_PLATFORM", "minimal")) return false;
  if (geteuid() == 0 && !EnvIs("QTWEBENGINE_DISABLE_SANDBOX", "1")) return false;
  return true;
}

}  // namespace

bool WebEngineUsable() {
  int value = decided.load();
  if (value < 0) {
    value = Decide() ? 1 : 0;
    decided.store(value);
  }
  return value == 1;
}

void ResetWebEngineUsable() { decided.store(-1); }

}  // namespace ondo
