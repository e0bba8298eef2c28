#include "core/displayinfo.h"

namespace ondo {
namespace {
TDisplayInfo g_info;
}  // namespace

void SetDisplayInfo(const TDisplayInfo& info) { g_info = info; }

bool DisplayLeftButtonDown() { return g_info.leftButtonDown && g_info.leftButtonDown(); }

bool DisplayFontCoversCharset(int fontCharset) {
  return g_info.fontCoversCharset && g_info.fontCoversCharset(fontCharset);
}

std::pair<int, int> DisplayPrimaryScreenSize() {
  return g_info.primaryScreenSize ? g_info.primaryScreenSize() : std::pair<int, int>{0, 0};
}

}  // namespace ondo
