#pragma once
// Letting go of Outlook and taking it up again: at a suspend of the machine
// (the power notices, through the main window's client link) and when MAPI
// reports that another application closed unexpectedly. The Outlook
// scanners register here; a release ends their scans and shuts MAPI down,
// the restart starts again the scans that were running (their next logon
// initialises MAPI anew).
//
// Release and restart run on the scanner thread.
#include <string>

namespace ondo {

// What a release asks of one Outlook scanner.
class IOutlookReleasable {
 public:
  virtual ~IOutlookReleasable() = default;
  // Remembers whether it was scanning and ends its scan.
  virtual void ReleaseScan() = 0;
  // Starts the scan again when it was scanning at the release.
  virtual void RestartScan() = 0;
  // Pauses the scanner with `reason` as its status.
  virtual void PauseScanWith(const std::string& reason) = 0;
};

void RegisterOutlookScanner(IOutlookReleasable* scanner);
void UnregisterOutlookScanner(IOutlookReleasable* scanner);

// "Outlook release" to every Outlook scan log, each registered scanner
// released, CleanupMAPI, UninitializeMAPI; the released flag is set.
void ReleaseOutlook();
// "Outlook restart" to every Outlook scan log; the released scanners start
// again.
void RestartOutlook();

// The store walk's answer to "Another application closed unexpectedly":
// release and restart, at most once per kReleaseInterval of the scan clock.
// A second failure within that time pauses every registered scanner with
// "Error -- click to try again" instead (logged), so that a persisting fault
// does not release and restart in a loop. True when it released.
inline constexpr unsigned kReleaseIntervalMs = 10 * 60 * 1000;
bool ReleaseAfterOutlookFailure();
// Forgets the last failure's time (tests).
void ResetOutlookFailureRelease();

}  // namespace ondo
