#pragma once
// The portal as the program runs it: the session host over the scanner var
// conduit (the ID, the stored password and the two choices; the sign-on
// time posted to the main window as WM_SIGNON_RESULT, which stores it), the
// offline check over the system's network state, and the portal client
// link of the main window's commands (the user's ID, the add-contact page).
// Installed at start-up in the portal edition (or with the portal features
// switched on). User-interface thread.
#include <string>

namespace ondo {

void InstallPortalServices();

}  // namespace ondo
