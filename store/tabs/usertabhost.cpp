#include "store/tabs/usertabhost.h"

#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

TUserTabHost* g_host = nullptr;

}  // namespace

void TUserTabHost::CreateTabPanel(int32_t window, TTabInfo& tab) {
  if (const auto hook = CurrentTabTableHooks().createTabPanel) hook(window, tab);
}

void SetUserTabHost(TUserTabHost* host) { g_host = host; }

TUserTabHost& UserTabHost() {
  static TUserTabHost headless;
  return g_host ? *g_host : headless;
}

}  // namespace ondo
