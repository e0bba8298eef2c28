#pragma once
// The password check of the authentication proxy: PAM service
// "ondo-authproxy", pam_authenticate then pam_acct_mgmt. Blocking (a failed
// check may wait out a delay the stack sets): call it on a worker thread.
// The password is handed to the stack's conversation only; nothing keeps it.
#include <optional>
#include <string>

namespace ondo {

inline constexpr const char* kPamService = "ondo-authproxy";

// The user PAM settled on (PAM_USER) when the credentials pass both steps;
// none otherwise. `confDir` non-empty: the stacks come from that folder
// (pam_start_confdir) instead of the system's.
std::optional<std::string> CheckPamCredentials(const std::string& user, const std::string& password,
                                               const std::string& confDir);

}  // namespace ondo
