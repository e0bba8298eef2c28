#pragma once
// The portal's addresses, read once at start-up from [General] of
// "state.ini" (placeholders over https unless set):
//   TellanSignOnURL      the sign-on service's base address (https:// only)
//   TellanAddressBookHost  host[:port] of the address-book service
//   TellanCookieResetHost  host[:port] of the cookie-reset page
//   TellanAccountHost    host[:port] of the account-registration page
//   TellanHomePage       the edition's home page (the registration's way back)
//   TellanLogClearPassword  kept for older settings; passwords and tokens are
//                        masked in the logs whatever it says
// Every request that carries the password, a session cookie or a token goes
// over https: the hosts are put behind "https://".
#include <string>

namespace ondo {

struct TPortalEndpoints {
  std::string signOnUrl = "https://login.tellan.example";
  std::string addressBookHost = "address.tellan.example";
  std::string cookieResetHost = "login.tellan.example";
  std::string accountHost = "edit.tellan.example";
  std::string homePage = "https://www.tellan.example/desktop";
  bool logClearPassword = false;
};

// The values in force (defaults until loaded or set). Set before the worker
// threads start; read from any thread afterwards.
const TPortalEndpoints& PortalEndpoints();
void SetPortalEndpoints(const TPortalEndpoints& endpoints);
// Reads the [General] keys of the settings store.
void LoadPortalSignOnSettings();

// "https://" + the address-book host.
std::string AddressBookBase();
// True for an address that begins with "https://" (any case).
bool IsHttpsUrl(const std::string& url);

}  // namespace ondo
