#pragma once
// Restarting the computer at the end of an install: $ONDO_REBOOT_TOOL, when
// set, names a program that runs instead (with no arguments); else logind's
// Reboot is asked over the system bus (polkit asks the user when it must).
// A headless run ($ONDO_HEADLESS "1") without the tool is refused, so that no
// unattended run restarts the machine.
namespace ondo {

// True when the restart was requested.
bool RequestReboot();

}  // namespace ondo
