#pragma once
// The user-interface side of the scanners' session gate (queued events 9
// and 10): when the portal is online, no sign-on form is open and a session
// can be had (EnsurePortalSignOn, which may ask the user), the scanner's
// setter is queued with its go value; otherwise the scanner's shared scan
// state is set to stopped with the reason ("Unable to authenticate while
// offline", "Already waiting for authentication", "User cancelled
// authentication") and the setter is queued with its fail value.
// User-interface thread.
#include <cstdint>
#include <functional>
#include <string>

namespace ondo {

void RunAfterPortalSignOn(std::int32_t kind, const std::function<void(int)>& setter, int go, bool force, int fail);
// Queued event 9: the address-book scanner goes on (1) or stops (0).
void ResumeContactScanAfterSignOn();

// The reason RunAfterPortalSignOn would give for no session now (empty when
// it would go on to sign on).
std::string PortalGateRefusal();

// Makes the address-book scanner with the scanner thread's scanners (disabled
// unless the portal features are on) and hands the removal of an old ID's
// items to the scanner thread. At start-up, before the scanner thread runs.
void InstallPortalContactSource();

}  // namespace ondo
