#pragma once
// Probes of the Outlook installation: its major version and whether it is
// installed, as the registry layer tells them (platform/registry.h). Every
// probe reads only, never raises, and runs on any thread.
#include <functional>
#include <string>
#include <vector>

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

// Whether a running process's executable name, lower-cased, contains
// "outlook.exe" (never on Linux, where no such program runs).
bool IsOutlookRunning();
// The executable names IsOutlookRunning looks at: /proc's unless a test set
// a list (an empty function restores /proc).
void SetProcessNameSource(std::function<std::vector<std::string>()> source);

// The registry answer behind ProfilesSupported: with the version n (0:
// false), the local machine's "\Software\Microsoft\Office\" + n +
// ".0\Outlook\Setup" must open; its "MailSupport" then decides (1 is
// true), and without the value the answer is true.
bool ReadOutlookMailSupport();
// ProfilesSupported: ReadOutlookMailSupport as computed once by
// InstallOutlookProbes (false before).
bool IsOutlookMailSupportOn();
// Sets ProfilesSupported (start-up and tests).
void SetProfilesSupported(bool supported);

// The current user's "...\Outlook\Options\Mail" value "EditorPreference"
// bit 0; without the value, whether the version is above 9; false without a
// version or the key.
bool IsWordMailEditor();
// The local machine's "...\Outlook\InstallRoot" value "Path"; "Unknown".
std::string GetOutlookInstallRoot();
// The product version of "OUTLOOK.EXE" in the install root; "Unknown".
std::string GetOutlookExeVersion();
// The value "DLLPath" of "\SOFTWARE\Clients\Mail\Microsoft Outlook", with
// " (actual: " + file + ")" when GetOutlookMapiDllPath names another file;
// "Unknown" when missing.
std::string GetOutlookMailClientDll();
// The current user's OMI Account Manager "Accounts" key has a subkey.
bool HasOmiAccounts();
// The current user's "...\Outlook\Options\General" value "SAVE_LOC"; 16
// when there is no version, key or value.
int GetOutlookSaveLocation();

// Hands IsOutlookInstalled to the users that ask whether Outlook is
// installed: the tab switch (store/tabs/tabfacts.h) and the scanner set-up
// (scanning/scannersetup.h; the Lotus Notes answer there is kept), and
// computes ProfilesSupported. Called once at start-up, before the window
// exists.
void InstallOutlookProbes();

}  // namespace ondo
