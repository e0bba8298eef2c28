#pragma once
// Portal pages in the browser and the user-interface side of the session:
// the offline warning, the sign-on that may ask the user, and the pages the
// commands open (a contact, the add-contact page, the registration page).
// Every portal page is an https address; with automatic sign-in a page goes
// through the portal's cookie-reset page, which carries the session
// cookies. User-interface thread.
#include <functional>
#include <string>

namespace ondo {

// Shows "This functionality is not available while offline.\r\nPlease go
// online and try again." and answers true when the portal is offline.
bool WarnIfPortalOffline();
inline constexpr const char* kPortalOfflineText =
    "This functionality is not available while offline.\r\nPlease go online and try again.";

// The sign-on form (panes/portal/): true when the user signed on. The
// default answers false (no form).
void SetPortalSignOnPrompt(std::function<bool()> prompt);
// Signs on with the configured ID and stored password, else asks the user;
// true when a session exists afterwards. An ID changed meanwhile removes
// the old ID's items (through the hook of SetPortalUserRemoval).
bool EnsurePortalSignOn(bool force);
// Whether the sign-on form is open now.
bool PortalSignOnFormOpen();

// Queues the removal of an old ID's items to the scanner thread.
void SetPortalUserRemoval(std::function<void(const std::string& oldId)> removal);
void QueuePortalUserRemoval(const std::string& oldId);

// The page opener (tests; empty: the default browser).
void SetPortalPageOpener(std::function<void(const std::string& url)> opener);
// The address opened for a page: the cookie-reset page around it when
// automatic sign-in is on.
std::string PortalPageAddress(const std::string& address, bool autoSignIn);
void OpenPortalPage(const std::string& address);
void OpenPortalSignUpPage();
// The checks, then the add-contact page; false when offline or not signed on.
bool OpenPortalNewContactPage();
// The checks, then the contact's page; false when offline or not signed on.
bool OpenPortalContactPage(const std::string& portalId);

}  // namespace ondo
