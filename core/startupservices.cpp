#include "core/startupservices.h"

#include <atomic>

namespace ondo {
namespace {

std::unique_ptr<TStartupServices>& ServicesSlot() {
  static std::unique_ptr<TStartupServices> services;
  return services;
}

std::unique_ptr<TSplashBase>& SplashSlot() {
  static std::unique_ptr<TSplashBase> splash;
  return splash;
}

std::atomic<bool> g_programClosing{false};

}  // namespace

TStartupServices& StartupServices() {
  if (!ServicesSlot()) ServicesSlot() = std::make_unique<TStartupServices>();
  return *ServicesSlot();
}

void SetStartupServices(std::unique_ptr<TStartupServices> services) { ServicesSlot() = std::move(services); }

TSplashBase* SplashWindow() { return SplashSlot().get(); }
void SetSplashWindow(std::unique_ptr<TSplashBase> splash) { SplashSlot() = std::move(splash); }

void SetStartupProgressText(const std::string& text) {
  if (TSplashBase* splash = SplashWindow()) splash->SetText(text);
}

bool ProgramClosing() { return g_programClosing; }
void SetProgramClosing(bool closing) { g_programClosing = closing; }

}  // namespace ondo
