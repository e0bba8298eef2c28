#include "mainwindow/startup/mailclientlink.h"

#include <atomic>

#include "sources/outlook/mapilifecycle.h"
#include "sources/outlook/outlookrelease.h"

namespace ondo {

namespace {

// The Outlook source: its release and restart, and MAPI's end when the
// window goes. Notes and the portal have no source in this program yet.
class TOutlookMailClients : public IMailClientLink {
 public:
  void OutlookRelease() override { ReleaseOutlook(); }
  void OutlookRestart() override { RestartOutlook(); }
  void StopBodyExtractor() override {}
  // Every session is logged off whatever `logOff` says: nothing keeps one
  // for another program here.
  void CleanupMAPI(bool) override {
    ::ondo::CleanupMAPI();
    ::ondo::UninitializeMAPI();
  }
};

TOutlookMailClients& ProgramLink() {
  static TOutlookMailClients link;
  return link;
}

// Read from the scanner thread too.
std::atomic<IMailClientLink*>& Installed() {
  static std::atomic<IMailClientLink*> link{nullptr};
  return link;
}

}  // namespace

IMailClientLink& MailClientLink() {
  IMailClientLink* link = Installed().load();
  return link ? *link : ProgramLink();
}

void SetMailClientLink(IMailClientLink* link) { Installed().store(link); }

}  // namespace ondo
