#pragma once
// MAPI profiles in the registry (HKEY_CURRENT_USER):
//   \Software\Ondo\MAPI\Profiles\<name>          value "Default" (0 or 1)
//   \Software\Ondo\MAPI\Profiles\<name>\<uid>    one key per message
//       service, <uid> its 32 hex digits: "Service", "DisplayName",
//       "PstPath" (the store file of "MSPST MS" and "MSUPST MS"; for
//       "MSEMS" the mailbox, with "PublicPath" and "AddressBookPath")
// While at least one profile exists the empty key
// \Software\Microsoft\Office\11.0\Outlook\Setup exists too (written with the
// first profile, removed with the last), which tells the Outlook probes that
// a MAPI installation is there.
#include <string>
#include <vector>

#include "platform/mapi/mapi.h"

namespace ondo::platform::mapi {

inline constexpr const char* kProfilesKey = "\\Software\\Ondo\\MAPI\\Profiles";
inline constexpr const char* kOutlookSetupKey = "\\Software\\Microsoft\\Office\\11.0\\Outlook\\Setup";
// MAPI's longest profile name.
inline constexpr std::size_t kMaxProfileName = 64;

struct ServiceRecord {
  std::string uid;  // 16 bytes
  std::string service;
  std::string displayName;
  std::string pstPath;
  std::string publicPath;
  std::string addressBookPath;
};

struct ProfileRecord {
  std::string name;
  bool isDefault = false;
  std::vector<ServiceRecord> services;
};

// Every profile, in the registry's order; nothing when there is none.
std::vector<ProfileRecord> ReadProfiles();
// The profile named `name` (exactly); false when there is none.
bool FindProfile(const std::string& name, ProfileRecord* profile);

}  // namespace ondo::platform::mapi
