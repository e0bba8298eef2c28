#include "mainwindow/startup/mailclientlink.h"

#include <atomic>
#include <map>

namespace ondo {

namespace {

std::map<std::string, ClientItemOpener>& Openers() {
  static std::map<std::string, ClientItemOpener> openers;
  return openers;
}

// No Outlook, Notes or portal source in this program yet.
class TNoMailClients : public IMailClientLink {
 public:
  void OutlookRelease() override {}
  void OutlookRestart() override {}
  void StopBodyExtractor() override {}
  void CleanupMAPI(bool) override {}
  bool OpenItemInClient(const std::string& client, int32_t tabId, int32_t item) override {
    const auto opener = Openers().find(client);
    return opener != Openers().end() && opener->second && opener->second(tabId, item);
  }
};

TNoMailClients& NoMailClients() {
  static TNoMailClients link;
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
  return link ? *link : NoMailClients();
}

void SetClientItemOpener(const std::string& client, ClientItemOpener opener) { Openers()[client] = std::move(opener); }

void SetMailClientLink(IMailClientLink* link) { Installed().store(link); }

}  // namespace ondo
