#include "install/installdialogs.h"

#include <mutex>
#include <utility>

#include "core/settings/adminini.h"
#include "platform/messagebox.h"

namespace ondo {
namespace {
std::mutex g_mutex;
TInstallDialogs g_dialogs;
}  // namespace

void SetInstallDialogs(TInstallDialogs dialogs) {
  std::lock_guard lock(g_mutex);
  g_dialogs = std::move(dialogs);
}

TInstallDialogs InstallDialogs() {
  if (platform::IsHeadless()) return {};
  std::lock_guard lock(g_mutex);
  return g_dialogs;
}

std::string PortalHomePage() {
  TAdminIni* ini = StateIni();
  return ini ? ini->ReadString("General", "PortalHomePage", kDefaultPortalHomePage) : kDefaultPortalHomePage;
}

}  // namespace ondo
