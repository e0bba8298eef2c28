/*
 * Compares each query with the last remembered tick or pointer spot, so an answer depends on the
 * calls before it.
 */
#include "mainwindow/window/useractivity.h"

#include "platform/inputpending.h"

namespace ondo {

bool TUserActivity::KeyDownPending() {
  const std::uint32_t now = sources_.tick();
  if (lastKeyTick_ && *lastKeyTick_ == now) return false;
  lastKeyTick_ = now;
  return sources_.typingFieldFocused() && sources_.inputPending();
}

bool TUserActivity::UserActivityPending() {
  if (sources_.inputPending()) return true;
  const QPoint spot = sources_.cursor();
  if (lastCursor_ && *lastCursor_ == spot) return false;
  // Without a remembered spot the first query only records one.
  const bool moved = lastCursor_.has_value();
  lastCursor_ = spot;
  return moved;
}

void TUserActivity::PressDelivered() { platform::DiscardPendingInput(); }

}  // namespace ondo
