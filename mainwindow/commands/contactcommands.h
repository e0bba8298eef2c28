#pragma once
// "New Contact" (the contacts tab's button and menu entry, and "New..." for
// a contact): the selected contacts' client decides, the first rule that
// applies: every selected row "Outlook", a new Outlook contact; every one
// "Lotus", a new contact in the Notes client; every one "Tellan!", the
// portal address book's add-contact page; no row selected, the add-contact
// page with the portal features on, else by the default contacts program
// ("Microsoft Outlook" Outlook, "Lotus Notes" Notes); anything else
// (mixed or other clients) nothing. The clients act through their links
// (mainwindow/startup/mailclientlink.h, portalcommands.h); one that is not there
// gives one event-log line. User-interface thread.
#include <string>
#include <vector>

namespace ondo {

class TMainForm;

enum class TNewContactTarget { kNone, kOutlook, kLotus, kPortalPage };

// The rule above over the selected rows' clients (read with the contacts
// tab), the portal features and the default contacts program.
TNewContactTarget NewContactTarget(const std::vector<std::string>& selectedClients, bool portalFeatures,
                                   const std::string& defaultContacts);

// The command on the window's selection; returns what it asked for.
TNewContactTarget NewContactClick(TMainForm& form);

// "Forward Contact" on the first selected row when it is a portal contact
// ("Tellan!"): the contact as a new message; false for any other row.
bool ForwardPortalContactRow(TMainForm& form);

}  // namespace ondo
