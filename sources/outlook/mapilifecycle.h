#pragma once
// The process's MAPI life cycle: initialisation (once, by the first walker
// that needs it), the clean-up that logs every store and session off, the
// uninitialisation at the program's end or at a release, and the direct
// writer of "emailscan.log" that still works when the scan-log machinery is
// gone.
//
// Any thread; the caches they clear take their own lock.
#include <string>

namespace ondo {

// While not initialised: the emailscan.log folder becomes the data folder,
// MAPIInitialize runs and "MAPI Initialized" goes to every Outlook scan log;
// a failure is logged there and the next caller tries again. True when MAPI
// is initialised afterwards.
bool InitializeMAPI();
bool IsMapiInitialized();
// "CleanupMAPI" to every Outlook scan log; when initialised, the stores,
// the e-mail store list and the sessions are let go (each logged off), with
// one log line each. The Exchange profile name is always cleared.
void CleanupMAPI();
// When initialised: "MAPIUninitialize Start", MAPIUninitialize,
// "MAPIUninitialize End" through WriteEmailScanLog; the flag is cleared even
// when the call raises. Nothing when MAPI was never initialised.
void UninitializeMAPI();
// Appends "m/dd/yyyy h:nn:ss:zzz AM/PM (tid) - text" to "emailscan.log" in
// the folder InitializeMAPI noted (nothing before that); errors are
// ignored, no lock is taken.
void WriteEmailScanLog(const std::string& text);
// The folder WriteEmailScanLog writes to ("" before the first
// initialisation).
std::string EmailScanLogFolder();

}  // namespace ondo
