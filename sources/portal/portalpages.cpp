#include "sources/portal/portalpages.h"

#include <QRandomGenerator>

#include "core/messages.h"
#include "core/shell.h"
#include "core/text/htmlscanner.h"
#include "search/web/zelquery.h"
#include "sources/portal/messengerlink.h"
#include "sources/portal/portalendpoints.h"
#include "sources/portal/portalsession.h"

namespace ondo {

namespace {

std::function<bool()>& SignOnPrompt() {
  static std::function<bool()> prompt;
  return prompt;
}
std::function<void(const std::string&)>& UserRemoval() {
  static std::function<void(const std::string&)> removal;
  return removal;
}
std::function<void(const std::string&)>& PageOpener() {
  static std::function<void(const std::string&)> opener;
  return opener;
}
bool g_formOpen = false;

void OpenUrl(const std::string& url) {
  if (PageOpener()) {
    PageOpener()(url);
  } else {
    OpenUrlInDefaultBrowser(url);
  }
}

std::string RandomPart() { return std::to_string(QRandomGenerator::global()->bounded(1, 2147483647)); }

}  // namespace

bool WarnIfPortalOffline() {
  if (!PortalUnreachable()) return false;
  ShowMessageDialog(kPortalOfflineText, TMsgDlgType::Information, mbOK, 0, mrOk);
  return true;
}

void SetPortalSignOnPrompt(std::function<bool()> prompt) { SignOnPrompt() = std::move(prompt); }

bool PortalSignOnFormOpen() { return g_formOpen; }

bool EnsurePortalSignOn(bool force) {
  const std::string oldId = GetPortalID();
  if (!SignOnAndWait(oldId, GetPortalPassword(), force)) {
    if (!SignOnPrompt()) return false;
    g_formOpen = true;
    const bool signedOn = SignOnPrompt()();
    g_formOpen = false;
    if (!signedOn) return false;
  }
  const std::string newId = GetPortalID();
  if (!oldId.empty() && !IsPortalIdentity(newId, oldId)) QueuePortalUserRemoval(oldId);
  return true;
}

void SetPortalUserRemoval(std::function<void(const std::string&)> removal) { UserRemoval() = std::move(removal); }

void QueuePortalUserRemoval(const std::string& oldId) {
  if (UserRemoval()) UserRemoval()(oldId);
}

void SetPortalPageOpener(std::function<void(const std::string&)> opener) { PageOpener() = std::move(opener); }

std::string PortalPageAddress(const std::string& address, bool autoSignIn) {
  if (!autoSignIn) return address;
  const TSessionCookies cookies = GetSessionCookies();
  return "https://" + PortalEndpoints().cookieResetHost + "/config/reset_cookies?&.y=" + UrlEncode(cookies.y) +
         "&.t=" + UrlEncode(cookies.t) + "&.ver=2&.done=" + UrlEncode(address);
}

void OpenPortalPage(const std::string& address) {
  OpenUrl(PortalPageAddress(address, PortalSessionHost().Account().autoSignIn));
}

void OpenPortalSignUpPage() {
  const std::string url = "https://" + PortalEndpoints().accountHost + "/config/eval_register?.done=" +
                          UrlEncode(PortalEndpoints().homePage) + "&.src=wex&.intl=us";
  OpenUrl(url);
}

bool OpenPortalNewContactPage() {
  if (WarnIfPortalOffline() || !EnsurePortalSignOn(false)) return false;
  OpenPortalPage(AddressBookBase() + "/?addcontact&.rand=" + RandomPart());
  return true;
}

bool OpenPortalContactPage(const std::string& portalId) {
  if (WarnIfPortalOffline() || !EnsurePortalSignOn(false)) return false;
  OpenPortalPage(AddressBookBase() + "/?A=t&id=" + UrlEncode(portalId) + "&.rand=" + RandomPart());
  return true;
}

}  // namespace ondo
