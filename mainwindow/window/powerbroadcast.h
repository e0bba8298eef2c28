#pragma once
// What the desktop window does with the machine's power notices
// (platform/powerevents.h): before a suspend it writes "Posting
// OutlookRelease event" to "usage.log" and to the e-mail scan log and queues
// the mail link's OutlookRelease on the scanner thread; after the resume
// "Posting OutlookRestart event" and OutlookRestart likewise; a change of
// the power source tells the scanner var conduit whether the machine runs
// on battery (core/processstate.h's OnBatteryPower). User-interface thread,
// after the var conduits exist.
#include "platform/powerevents.h"

namespace ondo {

void WMPowerBroadcast(platform::PowerNotice notice);

}  // namespace ondo
