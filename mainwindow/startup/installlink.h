#pragma once
// The main window's calls into the install, update and usage-statistics
// code: the anonymous usage-statistics log and its counters, the usage
// pings and the workgroup edition's viewer files. Until that code is part
// of the program, the link in force does nothing ("not installed"): no
// statistics are kept or sent. Tests install a link of their own.
// User-interface thread.
#include <string>

namespace ondo {

class IInstallLink {
 public:
  virtual ~IInstallLink() = default;
  // Start-up: load the usage counters and open the usage-statistics log in
  // the data folder.
  virtual void OpenUsageStatistics(const std::string& dataFolder) = 0;
  // Start-up, after the daily usage-log decision: begin its session.
  virtual void BeginUsageStatisticsSession() = 0;
  // Start-up, once the window state is back: the first search's record,
  // with the search text on screen.
  virtual void RememberFirstSearch(const std::string& searchText) = 0;
  // Start-up, the workgroup-server edition: move the viewer's HTML export
  // files into place in the program folder.
  virtual void MoveHtmlExportFiles(const std::string& programFolder) = 0;
  // Start-up: start sending the queued usage pings.
  virtual void SendQueuedPings() = 0;
  // After the first idle pass: whether the statistics upload finished.
  virtual void CheckUsageUpload() = 0;
  // Destroying the window: close the usage-statistics log.
  virtual void CloseUsageStatistics() = 0;
};

// The link in force (never null).
IInstallLink& InstallLink();
// Installs a link that outlives its use; null puts the program's own back.
void SetInstallLink(IInstallLink* link);

}  // namespace ondo
