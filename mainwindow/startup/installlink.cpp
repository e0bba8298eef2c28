/*
 * Gives callers the link set by SetInstallLink, or an object whose methods do nothing while none
 * is set.
 */
#include "mainwindow/startup/installlink.h"

namespace ondo {

namespace {

// No usage statistics in this program yet.
class TNotInstalled : public IInstallLink {
 public:
  void OpenUsageStatistics(const std::string&) override {}
  void BeginUsageStatisticsSession() override {}
  void RememberFirstSearch(const std::string&) override {}
  void MoveHtmlExportFiles(const std::string&) override {}
  void SendQueuedPings() override {}
  void CheckUsageUpload() override {}
  void CloseUsageStatistics() override {}
};

// The pointer is not owned: replacing a link does not delete the previous one, so whoever set it
// keeps charge of it.
IInstallLink*& Installed() {
  static IInstallLink* link = nullptr;
  return link;
}

}  // namespace

IInstallLink& InstallLink() {
  static TNotInstalled none;
  return Installed() ? *Installed() : none;
}

void SetInstallLink(IInstallLink* link) { Installed() = link; }

}  // namespace ondo
