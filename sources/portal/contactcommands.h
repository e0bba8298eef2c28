#pragma once
// The main window's commands on portal contacts (rows whose client is
// "Tellan!"): open the contact's portal page, forward it by e-mail, delete
// it on the portal. User-interface thread; rows are read under the UI
// database access lock.
//
// Deleting posts an XML list of the contacts' portal ids (every value
// escaped) to the address-book service on a request thread; the main window
// removes the rows from the index itself. The reply is checked when it
// comes: a failure is logged and the next scan is made a full one, so the
// contacts come back when the portal still has them.
#include <cstdint>
#include <string>
#include <vector>

namespace ondo {

class TDatabase;

// The delete request's address and body for the configured ID.
std::string PortalDeleteUrl(const std::string& id);
std::string PortalDeleteXml(const std::string& id, const std::vector<std::string>& portalIds);

// The portal ids (field 71) of the rows of the All database.
std::vector<std::string> PortalIdsOf(const std::vector<std::int32_t>& items);
// Starts the delete request; false without an ID or ids.
bool DeletePortalContacts(const std::vector<std::string>& portalIds);
// The HTML body of a forwarded contact from its row.
std::string PortalContactForwardBody(TDatabase& all, std::int32_t item);
// Composes "Forwarded Tellan Address Book Contact" in the default mail client.
bool ForwardPortalContact(std::int32_t item);
// The checks, then the contact's page.
bool OpenPortalContact(std::int32_t item);

}  // namespace ondo
