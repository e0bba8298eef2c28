#pragma once
// Where the user's Netscape, Mozilla and Thunderbird mail profiles are and
// which mail accounts each holds, from the clients' own files, read only.
//
// Where this platform's clients keep them (our layer; the application-data
// folder is $HOME, see profilefiles.h):
// - Mozilla suite: the registry ~/.mozilla/appreg (else registry.dat
//   there), its "/\Common\Profiles" keys; then the suite's successor's
//   ~/.mozilla/seamonkey/profiles.ini, named "Mozilla\" + name, kind
//   "Mozilla".
// - Thunderbird: profiles.ini in ~/.thunderbird/, then
//   ~/snap/thunderbird/common/.thunderbird/, then
//   ~/.var/app/org.mozilla.Thunderbird/.thunderbird/. A Path starting "/" is
//   absolute, any other lies under its root. A profile folder already listed
//   (device, inode) is skipped; a name already taken gets its root's label
//   ("Thunderbird\default (snap)").
// - Netscape: only when neither gave a profile: each line of
//   "netscapeprofiles.txt" in the data folder, else ~/.netscape when it is a
//   folder.
//
// Log lines go to the e-mail scan log at level 1. Stateless; the scanner
// thread (folder list) and the user-interface thread (selection dialog).
#include <functional>
#include <string>
#include <vector>

#include "sources/mailclients/mboxfolders.h"

namespace ondo {

struct TServerInfo {
  int Number = 0;           // n of "mail.server.server<n>."
  std::string Name;         // "name"
  std::string HostName;     // "hostname"
  std::string UserName;     // "username"
  std::string Directory;    // "directory", each "\\" made "\"
  std::string DirectoryRel; // "directory-rel" ("[ProfD]" + a path in the profile)
  std::string ServerType;   // "type"
  bool Deferred = false;    // a "deferred_to_account" exists
};
using TServerInfoArray = std::vector<TServerInfo>;

// The pause between tries to read the registry (1,000 ms unless set; tests).
void SetRegistryRetrySleep(std::function<void(int ms)> sleep);

// Mozilla suite profiles (registry, then the successor's profiles.ini):
// names "Mozilla\" + name, and their folders. A profile without a
// "directory" value ends the registry's list.
void FindMozillaProfiles(std::vector<std::string>& names, std::vector<std::string>& folders);
// Appends the Thunderbird profiles of every root, in root order.
void FindThunderbirdProfiles(std::vector<std::string>& names, std::vector<std::string>& folders);
// Mozilla, then Thunderbird; only when both are empty the Netscape list.
TMBoxProfileList ListMailProfiles();

// Names (not paths) of the subfolders matching the mask, in the file
// system's order, without names beginning with "."; empty when unreadable.
std::vector<std::string> ListSubfolders(const std::string& folder, const std::string& mask);
// The profile's prefs.js: in the folder, else in the first "*.slt"
// subfolder holding one; "" (with a log line) when none.
std::string FindPrefsFile(const std::string& profileFolder);
// A string preference line: key between `("` and `", "`, value between that
// and `");`; false when a marker is missing (number and boolean prefs).
bool ParsePrefLine(const std::string& line, std::string& key, std::string& value);
// The mail-server entries of prefs.js, one per server number in ascending
// number order (the file lists keys sorted as text: server10 before
// server2). Raises std::runtime_error when the file cannot be read.
TServerInfoArray ReadServerInfos(const std::string& prefsFile);
// The servers of prefs.js text (as ReadServerInfos).
TServerInfoArray ParseServerInfos(const std::string& text);

// The account's mail folder: Directory when it is a folder, else the
// profile folder + the path of DirectoryRel after "[ProfD]" when that is
// one; "" when neither.
std::string AccountDirectory(const TServerInfo& server, const std::string& profileFolder);

}  // namespace ondo
