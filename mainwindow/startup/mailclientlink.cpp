#include "mainwindow/startup/mailclientlink.h"

#include <atomic>

namespace ondo {

namespace {

// No Outlook, Notes or portal source in this program yet.
class TNoMailClients : public IMailClientLink {
 public:
  void OutlookRelease() override {}
  void OutlookRestart() override {}
  void StopBodyExtractor() override {}
  void CleanupMAPI(bool) override {}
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

void SetMailClientLink(IMailClientLink* link) { Installed().store(link); }

}  // namespace ondo
