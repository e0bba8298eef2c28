#include "sources/portal/portalendpoints.h"

#include <mutex>

#include "core/settings/adminini.h"
#include "core/text/asciitext.h"

namespace ondo {

namespace {

std::mutex& EndpointMutex() {
  static std::mutex mutex;
  return mutex;
}

TPortalEndpoints& Endpoints() {
  static TPortalEndpoints endpoints;
  return endpoints;
}

}  // namespace

const TPortalEndpoints& PortalEndpoints() {
  std::lock_guard lock(EndpointMutex());
  return Endpoints();
}

void SetPortalEndpoints(const TPortalEndpoints& endpoints) {
  std::lock_guard lock(EndpointMutex());
  Endpoints() = endpoints;
}

void LoadPortalSignOnSettings() {
  TAdminIni* ini = StateIni();
  if (ini == nullptr) return;
  TPortalEndpoints values;
  values.signOnUrl = ini->ReadString("General", "TellanSignOnURL", values.signOnUrl);
  values.addressBookHost = ini->ReadString("General", "TellanAddressBookHost", values.addressBookHost);
  values.cookieResetHost = ini->ReadString("General", "TellanCookieResetHost", values.cookieResetHost);
  values.accountHost = ini->ReadString("General", "TellanAccountHost", values.accountHost);
  values.homePage = ini->ReadString("General", "TellanHomePage", values.homePage);
  values.logClearPassword = ini->ReadBool("General", "TellanLogClearPassword", false);
  SetPortalEndpoints(values);
}

std::string AddressBookBase() { return "https://" + PortalEndpoints().addressBookHost; }

bool IsHttpsUrl(const std::string& url) { return url.size() >= 8 && EqualsNoCase(url.substr(0, 8), "https://"); }

}  // namespace ondo
