/*
 * Keeps one link pointer per window in a two-slot table that starts out null, and translates Qt
 * modifiers to the panes' own bits.
 */
#include "panes/mainformlink.h"

#include <array>

namespace ondo {
namespace {

std::array<TMainFormLink*, 2>& Links() {
  static std::array<TMainFormLink*, 2> links{};
  return links;
}

}  // namespace

// Shift with Ctrl gives 1 | 4 = 5; other Qt modifiers are dropped.
uint8_t ModifierBits(Qt::KeyboardModifiers modifiers) {
  uint8_t bits = 0;
  if (modifiers & Qt::ShiftModifier) bits |= kModShift;
  if (modifiers & Qt::AltModifier) bits |= kModAlt;
  if (modifiers & Qt::ControlModifier) bits |= kModCtrl;
  return bits;
}

void SetMainFormLink(int32_t window, TMainFormLink* link) {
  // An index other than 0 or 1 is ignored.
  if (window >= 0 && window < static_cast<int32_t>(Links().size())) Links()[static_cast<size_t>(window)] = link;
}

TMainFormLink* MainFormLink(int32_t window) {
  if (window < 0 || window >= static_cast<int32_t>(Links().size())) return nullptr;
  return Links()[static_cast<size_t>(window)];
}

}  // namespace ondo
