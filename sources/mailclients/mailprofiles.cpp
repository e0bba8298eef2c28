#include "sources/mailclients/mailprofiles.h"

#include <dirent.h>

#include <map>
#include <set>
#include <stdexcept>
#include <thread>

#include "core/filehelpers.h"
#include "core/settings/memini.h"
#include "platform/folders.h"
#include "scanning/scanlog.h"
#include "sources/mailclients/nsregistry.h"
#include "sources/mailclients/profilefiles.h"
#include "store/datafolder.h"

namespace ondo {

namespace {

constexpr char kQuote = '"';

std::function<void(int)>& RetrySleep() {
  static std::function<void(int)> sleep;
  return sleep;
}

void Pause(int ms) {
  if (RetrySleep())
    RetrySleep()(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find_first_of("\r\n", from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    from = end + 1;
  }
  return lines;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

// A profiles.ini root: its folder, the label a clashing name gets.
struct ProfileRoot {
  std::string folder;
  std::string label;
};

std::vector<ProfileRoot> ThunderbirdRoots() {
  const std::string home = MailAppDataFolder();
  if (home.empty()) return {};
  return {{platform::JoinPath(home, ".thunderbird"), ""},
          {platform::JoinPath(home, "snap/thunderbird/common/.thunderbird"), "snap"},
          {platform::JoinPath(home, ".var/app/org.mozilla.Thunderbird/.thunderbird"), "flatpak"}};
}

// The profiles of one profiles.ini, appended under `prefix`; folders
// already in `seen` skipped, names already in `names` given the label.
bool ReadProfilesIni(const ProfileRoot& root, const std::string& prefix, std::vector<std::string>& names,
                     std::vector<std::string>& folders, std::set<TFileIdentity>& seen) {
  const std::string ini = platform::JoinPath(root.folder, "profiles.ini");
  std::string text;
  if (!ReadProfileFile(ini, text)) return false;
  LogEmailScan("Checking " + ini + " for Thunderbird mail profiles...", 1);
  TMemIniFile file;
  file.Parse(text);
  for (int n = 0; n <= 9; ++n) {
    const std::string section = "Profile" + std::to_string(n);
    const std::string name = file.Value(section, "Name").value_or("");
    std::string path = file.Value(section, "Path").value_or("");
    if (name.empty() || path.empty()) continue;
    if (path[0] != '/') path = platform::JoinPath(root.folder, path);
    if (!IsRegularProfileFile(platform::JoinPath(path, "prefs.js"))) {
      LogEmailScan(std::string("Profile directory ") + kQuote + path + kQuote + " contains no prefs.js", 1);
      continue;
    }
    TFileIdentity identity;
    if (GetFileIdentity(path, identity) && !seen.insert(identity).second) continue;
    std::string listed = prefix + name;
    bool taken = false;
    for (const std::string& other : names) taken = taken || other == listed;
    if (taken && !root.label.empty()) listed += " (" + root.label + ")";
    LogEmailScan(std::string("Found Thunderbird profile ") + kQuote + name + kQuote + " in " + path, 1);
    names.push_back(listed);
    folders.push_back(path);
  }
  return true;
}

std::set<TFileIdentity> Identities(const std::vector<std::string>& folders) {
  std::set<TFileIdentity> seen;
  for (const std::string& folder : folders) {
    TFileIdentity identity;
    if (GetFileIdentity(folder, identity)) seen.insert(identity);
  }
  return seen;
}

// "mail.server.server<n>." at the start of the key (letter case ignored):
// n and the attribute after it; false for any other key.
bool SplitServerKey(const std::string& key, int& number, std::string& attribute) {
  static const std::string kPrefix = "mail.server.server";
  const std::string lower = Lower(key);
  const std::size_t at = lower.find(kPrefix);
  if (at == std::string::npos) return false;
  std::size_t i = at + kPrefix.size();
  const std::size_t digits = i;
  long long n = 0;
  while (i < lower.size() && lower[i] >= '0' && lower[i] <= '9' && n <= 1000000) n = n * 10 + (lower[i++] - '0');
  if (i == digits || i >= lower.size() || lower[i] != '.' || n > 1000000) return false;
  number = static_cast<int>(n);
  attribute = lower.substr(i + 1);
  return true;
}

std::string SingleBackslashes(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
  }
  return out;
}

}  // namespace

void SetRegistryRetrySleep(std::function<void(int ms)> sleep) { RetrySleep() = std::move(sleep); }

void FindMozillaProfiles(std::vector<std::string>& names, std::vector<std::string>& folders) {
  const std::string file = FindMozillaRegistry();
  if (!file.empty()) {
    std::unique_ptr<TNSRegistry> registry;
    for (int attempt = 0; attempt < 3 && !registry; ++attempt) {
      try {
        registry = std::make_unique<TNSRegistry>(file);
      } catch (const std::exception&) {
        if (attempt < 2) Pause(1000);
      }
    }
    if (registry) {
      for (const std::string& name : registry->GetSubkeyNames("/\\Common\\Profiles")) {
        const std::string folder = registry->GetValue("/\\Common\\Profiles\\" + name + "\\directory");
        if (folder.empty()) break;
        names.push_back("Mozilla\\" + name);
        folders.push_back(folder);
      }
    }
  }
  const std::string home = MailAppDataFolder();
  if (home.empty()) return;
  std::set<TFileIdentity> seen = Identities(folders);
  ReadProfilesIni({platform::JoinPath(home, ".mozilla/seamonkey"), ""}, "Mozilla\\", names, folders, seen);
}

void FindThunderbirdProfiles(std::vector<std::string>& names, std::vector<std::string>& folders) {
  std::set<TFileIdentity> seen = Identities(folders);
  const std::size_t before = names.size();
  bool any = false;
  for (const ProfileRoot& root : ThunderbirdRoots())
    any = ReadProfilesIni(root, "Thunderbird\\", names, folders, seen) || any;
  if (!any) LogEmailScan("No Thunderbird profiles.ini found", 1);
  if (names.size() == before) LogEmailScan("Found NO Thunderbird profiles.", 1);
}

TMBoxProfileList ListMailProfiles() {
  TMBoxProfileList profiles;
  std::vector<std::string> names, folders;
  FindMozillaProfiles(names, folders);
  for (std::size_t i = 0; i < names.size(); ++i) profiles.push_back({names[i], folders[i], "Mozilla"});
  const std::size_t mozilla = names.size();
  FindThunderbirdProfiles(names, folders);
  for (std::size_t i = mozilla; i < names.size(); ++i) profiles.push_back({names[i], folders[i], "Thunderbird"});
  if (!profiles.empty()) return profiles;
  std::string text;
  if (ReadProfileFile(platform::JoinPath(StoreDataFolder(), "netscapeprofiles.txt"), text)) {
    for (const std::string& line : Lines(text))
      if (!line.empty()) profiles.push_back({FileNameText(LastPathComponent(line)), line, "Netscape"});
  } else {
    const std::string netscape = platform::JoinPath(MailAppDataFolder(), ".netscape");
    if (!MailAppDataFolder().empty() && IsProfileFolder(netscape))
      profiles.push_back({".netscape", netscape, "Netscape"});
  }
  return profiles;
}

std::vector<std::string> ListSubfolders(const std::string& folder, const std::string& mask) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || !MatchesFileMask(name, mask)) continue;
    if (IsProfileFolder(platform::JoinPath(folder, name))) names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

std::string FindPrefsFile(const std::string& profileFolder) {
  const std::string direct = platform::JoinPath(profileFolder, "prefs.js");
  if (IsRegularProfileFile(direct)) return direct;
  for (const std::string& sub : ListSubfolders(profileFolder, "*.slt")) {
    const std::string inner = platform::JoinPath(platform::JoinPath(profileFolder, sub), "prefs.js");
    if (IsRegularProfileFile(inner)) return inner;
  }
  LogEmailScan(std::string("Could not locate prefs.js file in ") + kQuote + profileFolder + kQuote + "!", 1);
  return {};
}

bool ParsePrefLine(const std::string& line, std::string& key, std::string& value) {
  const std::size_t open = line.find("(\"");
  const std::size_t comma = line.find("\", \"");
  const std::size_t close = line.find("\");");
  if (open == std::string::npos || comma == std::string::npos || close == std::string::npos) return false;
  if (comma < open + 2 || close < comma + 4) return false;
  key = line.substr(open + 2, comma - open - 2);
  value = line.substr(comma + 4, close - comma - 4);
  return true;
}

TServerInfoArray ParseServerInfos(const std::string& text) {
  std::map<int, TServerInfo> servers;
  for (const std::string& line : Lines(text)) {
    std::string key, value;
    if (!ParsePrefLine(line, key, value) || Lower(key).find("mail.server.server") == std::string::npos) continue;
    int number = 0;
    std::string attribute;
    if (!SplitServerKey(key, number, attribute)) {
      LogEmailScan("Giving up on server key: " + key, 1);
      continue;
    }
    TServerInfo& server = servers[number];
    server.Number = number;
    if (attribute == "name")
      server.Name = value;
    else if (attribute == "hostname")
      server.HostName = value;
    else if (attribute == "username")
      server.UserName = value;
    else if (attribute == "directory")
      server.Directory = SingleBackslashes(value);
    else if (attribute == "directory-rel")
      server.DirectoryRel = SingleBackslashes(value);
    else if (attribute == "type")
      server.ServerType = value;
    else if (attribute == "deferred_to_account")
      server.Deferred = true;
  }
  TServerInfoArray result;
  for (auto& [number, server] : servers) result.push_back(std::move(server));
  return result;
}

TServerInfoArray ReadServerInfos(const std::string& prefsFile) {
  std::string text;
  if (!ReadProfileFile(prefsFile, text)) throw std::runtime_error("Could not read " + prefsFile);
  return ParseServerInfos(text);
}

std::string AccountDirectory(const TServerInfo& server, const std::string& profileFolder) {
  if (IsProfileFolder(server.Directory)) return server.Directory;
  static const std::string kProfD = "[ProfD]";
  if (server.DirectoryRel.rfind(kProfD, 0) == 0) {
    std::string rel = server.DirectoryRel.substr(kProfD.size());
    while (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
    const std::string path = rel.empty() ? profileFolder : platform::JoinPath(profileFolder, rel);
    if (rel.find("..") == std::string::npos && IsProfileFolder(path)) return path;
  }
  return {};
}

}  // namespace ondo
