#include "panes/mainformlink.h"

#include <array>

namespace ondo {
namespace {

std::array<TMainFormLink*, 2>& Links() {
  static std::array<TMainFormLink*, 2> links{};
  return links;
}

}  // namespace

void SetMainFormLink(int32_t window, TMainFormLink* link) {
  if (window >= 0 && window < static_cast<int32_t>(Links().size())) Links()[static_cast<size_t>(window)] = link;
}

TMainFormLink* MainFormLink(int32_t window) {
  if (window < 0 || window >= static_cast<int32_t>(Links().size())) return nullptr;
  return Links()[static_cast<size_t>(window)];
}

}  // namespace ondo
