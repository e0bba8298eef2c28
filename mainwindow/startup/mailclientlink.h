#pragma once
// The main window's calls into the Outlook, mail-client, messenger and
// portal sources. The program's own link calls the Outlook source
// (sources/outlook/outlookrelease.h, sources/outlook/mapilifecycle.h); the
// other clients answer as a machine without them. Tests install a link of
// their own.
//
// OutlookRelease and OutlookRestart run on the scanner thread (they are
// queued there as scanner-thread events); everything else on the
// user-interface thread.
#include <cstdint>
#include <functional>
#include <string>

namespace ondo {

class IMailClientLink {
 public:
  virtual ~IMailClientLink() = default;
  // Before the machine suspends: let go of Outlook and its mail session.
  virtual void OutlookRelease() = 0;
  // After the machine resumed: take them up again.
  virtual void OutlookRestart() = 0;
  // Closing: stop the Outlook body-extractor thread (10 s grace).
  virtual void StopBodyExtractor() = 0;
  // Destroying the window: close the mail forms and the stores, log off the
  // session when asked, then uninitialise the mail layer once.
  virtual void CleanupMAPI(bool logOff) = 0;
  // Opens an item of the tab in its client ("Outlook", "Lotus", "OE",
  // "Tellan!"); false when the client is not there or did not open it.
  virtual bool OpenItemInClient(const std::string& /*client*/, int32_t /*tabId*/, int32_t /*item*/) { return false; }
  // Opens a new contact in the client ("Outlook": a new Outlook contact,
  // "Lotus": one in the Notes client); false when the client is not there.
  virtual bool NewContact(const std::string& /*client*/) { return false; }
};

// What the program's own link does for OpenItemInClient with one client,
// installed by the client's source at start-up (user-interface thread).
using ClientItemOpener = std::function<bool(int32_t tabId, int32_t item)>;
void SetClientItemOpener(const std::string& client, ClientItemOpener opener);

// The link in force (never null).
IMailClientLink& MailClientLink();
// Installs a link that outlives its use; null puts the program's own back.
void SetMailClientLink(IMailClientLink* link);

}  // namespace ondo
