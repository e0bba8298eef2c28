#include "sources/mailclients/netscapefolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/folders.h"
#include "scanning/scanlog.h"
#include "sources/mailclients/mboxemail.h"
#include "store/mail/mailmessage.h"

namespace ondo {

namespace {

constexpr char kQuote = '"';

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

std::string Quoted(const std::string& text) { return std::string(1, kQuote) + text + kQuote; }

struct Entry {
  std::string name;  // bytes
  std::string path;
  bool folder = false;
};

// The entries of a folder in the file system's order: names beginning with
// "." and folders named "cache" left out; only folders and regular files.
std::vector<Entry> ListEntries(const std::string& folder) {
  std::vector<Entry> entries;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return entries;
  while (dirent* item = ::readdir(dir)) {
    Entry entry;
    entry.name = item->d_name;
    if (entry.name.empty() || entry.name[0] == '.') continue;
    entry.path = platform::JoinPath(folder, entry.name);
    struct stat info {};
    if (::stat(entry.path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      if (Upper(entry.name) == "CACHE") continue;
      entry.folder = true;
    } else if (!S_ISREG(info.st_mode)) {
      continue;
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return entries;
}

bool HasRow(const TFolderList& list, const std::string& profileName, const std::string& folderName) {
  return list.Find(profileName, folderName) != nullptr;
}

std::string IdentityName(const TServerInfo& server) {
  for (const std::string* name : {&server.Name, &server.HostName, &server.UserName})
    if (!name->empty()) return *name;
  return "mail";
}

}  // namespace

bool IsSkippedFile(const std::string& path, const std::string& root) {
  std::string below = path;
  if (!root.empty() && path.rfind(root, 0) == 0) below = path.substr(root.size());
  const std::size_t slash = below.rfind('/');
  const std::string folderPart = "/" + Upper(slash == std::string::npos ? std::string() : below.substr(0, slash)) + "/";
  if (folderPart.find("/CACHE/") != std::string::npos || folderPart.find("/CACHE.TRASH/") != std::string::npos)
    return true;
  const std::string name = Upper(slash == std::string::npos ? below : below.substr(slash + 1));
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  static const char* const kSkipped[] = {".RDF", ".JAR", ".CSS", ".MAB", ".DB",  ".TXT",  ".DAT", ".LOCK", ".BAK",
                                         ".JS",  ".TBL", ".S",   ".W",   ".JPG", ".HTML", ".GIF", ".MSF"};
  const std::string extension = name.substr(dot);
  return std::any_of(std::begin(kSkipped), std::end(kSkipped), [&](const char* e) { return extension == e; });
}

bool IsMboxFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  char head[5];
  ssize_t n = -1;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) n = ::read(fd, head, sizeof head);
  ::close(fd);
  if (n == 0) return true;
  return n == 5 && Upper(std::string(head, 5)) == "FROM ";
}

void MailFolderNames(const std::string& entryName, const std::string& parentName, std::string& displayName,
                     std::string& folderName) {
  displayName = FileNameText(entryName);
  const std::size_t at = Upper(displayName).find(".SBD");
  if (at != std::string::npos) displayName.erase(at, 4);
  folderName = parentName.empty() ? displayName : parentName + "\\" + displayName;
}

int WalkMailFolders(const std::string& folder, TFolderList& list, bool treeRows, int level,
                    const std::string& profileName, const std::string& parentName, std::set<TFileIdentity>& entered,
                    const std::string& root) {
  if (!IsProfileFolder(folder) || level > kMaxWalkDepth) return 0;
  TFileIdentity identity;
  if (GetFileIdentity(folder, identity) && !entered.insert(identity).second) return 0;
  const std::vector<Entry> entries = ListEntries(folder);
  int count = 0;
  for (const Entry& entry : entries) {
    if (!entry.folder) continue;
    std::string display, name;
    MailFolderNames(entry.name, parentName, display, name);
    if (treeRows) list.AddFolder(entry.path, display, name, level, profileName);
    const int below = WalkMailFolders(entry.path, list, treeRows, level + 1, profileName, name, entered, root);
    count += below;
    if (treeRows && below == 0) list.DeleteLast();
  }
  for (const Entry& entry : entries) {
    if (entry.folder || IsSkippedFile(entry.path, root) || !IsMboxFile(entry.path)) continue;
    std::string display, name;
    MailFolderNames(entry.name, parentName, display, name);
    if (!treeRows || !HasRow(list, profileName, name)) list.AddFolder(entry.path, display, name, level, profileName);
    ++count;
  }
  return count;
}

TFolderList DiscoverFolders(bool treeRows, std::optional<TMBoxProfileList> profiles) {
  if (!profiles) profiles = ListMailProfiles();
  TFolderList list;
  if (profiles->empty()) LogEmailScan("Found NO Mozilla profiles", 1);
  for (const TMBoxProfile& profile : *profiles) {
    LogEmailScan("Searching " + profile.Kind + " profile " + Quoted(profile.Name) + " in directory " +
                     profile.Directory + " for email identities.",
                 1);
    if (treeRows) list.AddFolder(profile.Directory, profile.Name, profile.Name, 0, "");
    std::set<TFileIdentity> entered;
    bool identities = false;
    const std::string prefs = FindPrefsFile(profile.Directory);
    TServerInfoArray servers;
    if (!prefs.empty()) {
      try {
        servers = ReadServerInfos(prefs);
      } catch (const std::exception& error) {
        LogEmailScan(error.what(), 1);
      }
    }
    int number = 0;
    for (const TServerInfo& server : servers) {
      ++number;
      if (server.Deferred) {
        LogEmailScan("Skipping deferred server " + Quoted(server.Name), 1);
        continue;
      }
      LogEmailScan("Server " + std::to_string(number) + ": " + Quoted(server.Name) + ", " + Quoted(server.UserName) +
                       ", " + Quoted(server.HostName) + ", " + Quoted(server.ServerType) + ", " +
                       Quoted(server.Directory),
                   1);
      if (server.ServerType == "nntp" || server.ServerType == "rss") continue;
      const std::string directory = AccountDirectory(server, profile.Directory);
      if (directory.empty()) {
        LogEmailScan("Cannot access directory " + Quoted(server.Directory), 1);
        continue;
      }
      const std::string identity = IdentityName(server);
      LogEmailScan("Searching " + profile.Kind + " email identity " + Quoted(identity) + " in directory " + directory +
                       " for mail folders.",
                   1);
      if (treeRows) list.AddFolder(directory, identity, identity, 1, "");
      const int n = WalkMailFolders(directory, list, treeRows, 2, profile.Name, identity, entered, directory);
      LogEmailScan("Found " + std::to_string(n) + " possibly non-empty mail folder(s).", 1);
      if (n > 0)
        identities = true;
      else if (treeRows)
        list.DeleteLast();
    }
    if (!identities) {
      LogEmailScan("Found NO identities in prefs.js, trying folder search...", 1);
      WalkMailFolders(profile.Directory, list, treeRows, 1, profile.Name, "", entered, profile.Directory);
    }
  }
  return list;
}

bool ApplyMozillaStatus(TEmailMessage& item) {
  TMailMessage2000* message = item.Message();
  std::string value;
  if (message) {
    value = message->GetHeaderValue("X-Mozilla-Status", 1);
    if (value.empty()) value = message->GetHeaderValue("X-Mozilla-Status", 0);
  }
  if (value.size() != 4) {
    item.ReadState.clear();
    return true;
  }
  const char c = value[3];
  int digit = 255;
  if (c >= '0' && c <= '9') digit = c - '0';
  else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  if (digit & 8) return false;
  item.ReadState = (digit & 1) ? "Read" : "Unread";
  return true;
}

TNetscapeFolder::TNetscapeFolder(const TMBoxFolder& row) : file_(row.FileName), row_(row) {}

bool TNetscapeFolder::ReadNextMessage(TEmailMessage& item) {
  item.Uid = 0;
  item.Position = static_cast<std::uint64_t>(file_.GetPosition());
  if (!file_.ReadMessage(0)) return false;
  if (TMailMessage2000* message = item.Message()) message->LoadFromBytes(file_.Text());
  if (ApplyMozillaStatus(item)) FillEmailFromMime(item, file_.MessageLength(), row_.FolderName, 0);
  return true;
}

std::unique_ptr<TNetscapeFolder> FindNetscapeFolder(const std::string& profileName, const std::string& folderName) {
  const TFolderList list = DiscoverFolders(false);
  const TMBoxFolder* row = list.Find(profileName, folderName);
  if (!row) return nullptr;
  try {
    return std::make_unique<TNetscapeFolder>(*row);
  } catch (const std::exception& error) {
    LogEmailScan(error.what(), 1);
    return nullptr;
  }
}

std::unique_ptr<TEmailMessage> ReadMozillaMessageAt(const std::string& profileName, const std::string& folderName,
                                                    std::int64_t position, std::uint32_t uid) {
  std::unique_ptr<TNetscapeFolder> folder = FindNetscapeFolder(profileName, folderName);
  if (!folder || position < 0 || position >= folder->GetSize()) return nullptr;
  auto item = std::make_unique<TEmailMessage>(true);
  item->ClientName = kMozillaClient;
  item->Profile = profileName;
  try {
    folder->File().Seek(position);
    if (!folder->ReadNextMessage(*item)) return nullptr;
  } catch (const std::exception& error) {
    LogEmailScan(error.what(), 1);
    return nullptr;
  }
  if (item->Uid != uid) return nullptr;
  return item;
}

}  // namespace ondo
