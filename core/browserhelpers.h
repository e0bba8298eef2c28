#pragma once
// Whether the program may make a Qt WebEngine view: not without a display
// (no DISPLAY or WAYLAND_DISPLAY, or the "offscreen" or "minimal" platform),
// and not as root unless QTWEBENGINE_DISABLE_SANDBOX is "1" (the engine
// refuses to run as root with its sandbox on; the program never sets the
// variable). Decided on the first call and kept for the run; any thread.
namespace ondo {

bool WebEngineUsable();
// Forgets the decision (tests).
void ResetWebEngineUsable();

}  // namespace ondo
