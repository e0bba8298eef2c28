#pragma once
// The user's MAPI profiles as the Outlook sources see them: the default
// one, the others, and the temporary profiles of listed ".pst" files. Every
// failure goes to the e-mail scan log.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/mapi/mapi.h"

namespace ondo {

// The display name of the profile table's first row marked default; false
// (and a logged reason) without an administration object, a table, or such
// a row.
bool GetDefaultProfileName(platform::mapi::IProfAdmin* admin, std::string& name);
// The names of the profiles not marked default, read only when there are at
// least two profiles; nothing with fewer or on a failure.
std::optional<std::vector<std::string>> GetNonDefaultProfileNames();
// Makes the temporary profile of a listed ".pst" file (one "MSPST MS"
// service with the path), unless a session of it is open already. A missing
// file keeps its path in the list. A failure after the file was found
// deletes the half-made profile; the path leaves the list only when MAPI
// does not know the service or the file cannot be accessed (the user is
// told of both); after any other failure it stays and the next logon tries
// again.
bool SetupPSTProfile(const std::string& path);

// Deletes the temporary profile of a listed ".pst" file and lets go of its
// cached session and stores; false when there was no profile to delete.
bool DeletePstProfile(const std::string& path);
// The uninstall's clean-up: the temporary profiles of every listed ".pst"
// file, last first (the list itself is kept). Errors end it silently.
void RemovePstProfiles();

// Where the routines above get the profile administration: MAPIAdminProfiles
// unless a test hands another source (an empty function restores it).
void SetProfileAdminSource(std::function<platform::HRESULT(platform::mapi::IProfAdmin**)> source);

}  // namespace ondo
