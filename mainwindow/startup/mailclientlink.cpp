#include "mainwindow/startup/mailclientlink.h"

#include <atomic>
#include <map>

#include "sources/outlook/mapilifecycle.h"
#include "sources/outlook/outlookrelease.h"

namespace ondo {

namespace {

std::map<std::string, ClientItemOpener>& Openers() {
  static std::map<std::string, ClientItemOpener> openers;
  return openers;
}

// The Outlook source: its release and restart, and MAPI's end when the
// window goes; the items of the mail clients that have an opener. Notes and
// the portal have no source in this program yet.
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
  bool OpenItemInClient(const std::string& client, int32_t tabId, int32_t item) override {
    const auto opener = Openers().find(client);
    return opener != Openers().end() && opener->second && opener->second(tabId, item);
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

void SetClientItemOpener(const std::string& client, ClientItemOpener opener) { Openers()[client] = std::move(opener); }

void SetMailClientLink(IMailClientLink* link) { Installed().store(link); }

}  // namespace ondo
