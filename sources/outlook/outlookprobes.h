#pragma once
// Probes of the Outlook installation: its major version and whether it is
// installed, as the registry layer tells them (platform/registry.h). Every
// probe reads only, never raises, and runs on any thread.
#include <string>

namespace ondo {

// 11 down to 7: the first n whose current-user key
// "\Software\Microsoft\Office\" + n + ".0\Outlook\Setup" exists. Without one,
// the number before the first "." of GetMapiDllVersion when it is 7 to 11;
// 0 otherwise (no Outlook found).
int GetOutlookMajorVersion();
// GetOutlookMajorVersion is not 0.
bool IsOutlookInstalled();
// The value "DLLPathEx" of the local machine's
// "\SOFTWARE\Clients\Mail\Microsoft Outlook"; "Unknown" when missing.
std::string GetOutlookMapiDllPath();
// The file version of the file GetOutlookMapiDllPath names; "Unknown" when
// the path or its version is unknown.
std::string GetMapiDllVersion();

// Hands IsOutlookInstalled to the users that ask whether Outlook is
// installed: the tab switch (store/tabs/tabfacts.h) and the scanner set-up
// (scanning/scannersetup.h; the Lotus Notes answer there is kept). Called
// once at start-up, before the window exists.
void InstallOutlookProbes();

}  // namespace ondo
