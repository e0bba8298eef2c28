/*
 * Decides where a new contact is made and starts it there, and forwards a portal contact.
 * NewContactClick collects the clients of the selected rows and passes them, with the portal
 * setting and the default contacts program, to NewContactTarget, which works on its arguments
 * alone; it then calls the link for the answer. Without a list pane the client list stays empty,
 * so the rules for an empty selection apply.
 */
#include "mainwindow/commands/contactcommands.h"

#include <algorithm>

#include "core/startmodes.h"
#include "mainwindow/commands/actionrules.h"
#include "mainwindow/commands/itemopening.h"
#include "mainwindow/startup/mailclientlink.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/commands/portalcommands.h"
#include "panes/list/listpanestate.h"
#include "platform/eventlog.h"
#include "sources/portal/contactcommands.h"
#include "store/pim/contact.h"
#include "store/tabs/tabfacts.h"

namespace ondo {

TNewContactTarget NewContactTarget(const std::vector<std::string>& clients, bool portalFeatures,
                                   const std::string& defaultContacts) {
  const auto all = [&clients](const char* client) {
    // all_of is true for an empty range, so without the first test an empty selection would count
    // as all Outlook.
    return !clients.empty() && std::all_of(clients.begin(), clients.end(), [client](const std::string& c) { return c == client; });
  };
  if (all("Outlook")) return TNewContactTarget::kOutlook;
  if (all("Lotus")) return TNewContactTarget::kLotus;
  if (all("Tellan!")) return TNewContactTarget::kPortalPage;
  // Below this line the list is empty: a mix of Outlook and Lotus ends here, even when a default
  // contacts program is set.
  if (!clients.empty()) return TNewContactTarget::kNone;
  if (portalFeatures) return TNewContactTarget::kPortalPage;
  if (defaultContacts == "Microsoft Outlook") return TNewContactTarget::kOutlook;
  if (defaultContacts == "Lotus Notes") return TNewContactTarget::kLotus;
  return TNewContactTarget::kNone;
}

TNewContactTarget NewContactClick(TMainForm& form) {
  std::vector<std::string> clients;
  if (form.ListPane()) {
    const TListPaneState& pane = PaneOf(form);
    for (const int32_t item : SelectedFrom(pane, pane.FirstSelectedItem())) clients.push_back(GetItemClient(kContactsTab, item));
  }
  const TNewContactTarget target = NewContactTarget(clients, StartValues().portalFeaturesOn, GetDefaultContactsClient());
  // Stays true for kNone, so a selection without a target writes no log line.
  bool taken = true;
  const char* client = "";
  switch (target) {
    case TNewContactTarget::kOutlook:
      client = "Outlook";
      taken = MailClientLink().NewContact(client);
      break;
    case TNewContactTarget::kLotus:
      client = "Lotus";
      taken = MailClientLink().NewContact(client);
      break;
    case TNewContactTarget::kPortalPage:
      client = "portal";
      taken = PortalClientLink().OpenNewContactPage();
      break;
    case TNewContactTarget::kNone: break;
  }
  // The portal's own checks tell why a page did not open.
  if (!taken && target != TNewContactTarget::kPortalPage)
    platform::LogEvent(platform::EventType::Information,
                       std::string("New contact: the ") + client + " client is not there to make it.");
  return target;
}

bool ForwardPortalContactRow(TMainForm& form) {
  if (!form.ListPane()) return false;
  const int32_t first = PaneOf(form).FirstSelectedItem();
  if (first < 0 || PortalIdsOf({first}).empty()) return false;
  return ForwardPortalContact(first);
}

}  // namespace ondo
