#pragma once
// Whether the program may make a Qt WebEngine view: not without a display
// (no DISPLAY or WAYLAND_DISPLAY, or the "offscreen" or "minimal" platform),
// and not as root unless QTWEBENGINE_DISABLE_SANDBOX is "1" (the engine
// refuses to run as root with its sandbox on; the program never sets the
// variable). Decided on the first call and kept for the run; any thread.
#include <string>

namespace ondo {

bool WebEngineUsable();
// Why the engine is not used this run ("" when it is): "no display", "no
// display (offscreen)" or "running as root without
// QTWEBENGINE_DISABLE_SANDBOX=1".
std::string WebEngineRefusalReason();
// Forgets the decision (tests).
void ResetWebEngineUsable();

}  // namespace ondo
