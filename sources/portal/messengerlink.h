#pragma once
// What the portal session asks of the messenger source (not built yet):
// until it is, an ID's only identity is the ID itself, messenger archiving
// is off, and removing a messenger user or setting its scan state does
// nothing.
#include <string>

namespace ondo {

// True when `other` is one of the identities of `id` (the ID itself).
inline bool IsPortalIdentity(const std::string& id, const std::string& other) { return id == other; }
inline bool CheckMessengerArchiving() { return false; }
inline void RemoveMessengerUser(const std::string& /*oldId*/) {}
inline void SetMessengerScanState(int /*state*/) {}

}  // namespace ondo
