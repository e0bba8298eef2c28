#include "scanning/files/fileaccess.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace ondo {
namespace {

constexpr const char* kEveryoneWord = "Sx1x1x0";

void AddWord(std::string& text, const std::string& word) {
  text += word;
  text += ' ';
}

// Read rights of one class of the mode or of one access-list entry.
struct TReadEntry {
  std::string word;
  bool read = false;
  bool group = false;
};

// Owner, groups and others in the order the system checks them. An owner
// without read is denied outright; a group without read only matters when
// others may read (else nothing grants its members read anyway).
void BuildTexts(const TReadEntry* entries, std::size_t count, bool othersRead, std::string& allow,
                std::string& deny) {
  for (std::size_t i = 0; i < count; ++i) {
    const TReadEntry& entry = entries[i];
    if (entry.read) {
      AddWord(allow, entry.word);
    } else if (!entry.group || othersRead) {
      AddWord(deny, entry.word);
    }
  }
  if (othersRead) AddWord(allow, kEveryoneWord);
}

// The right a class of the mode or an access-list entry is asked for: read
// for the file itself, search (execute) for each folder above it.
struct TRight {
  acl_perm_t perm;
  mode_t user, group, other;
};
constexpr TRight kRead = {ACL_READ, S_IRUSR, S_IRGRP, S_IROTH};
constexpr TRight kSearch = {ACL_EXECUTE, S_IXUSR, S_IXGRP, S_IXOTH};

bool HasRight(acl_entry_t entry, bool masked, acl_permset_t mask, const TRight& right) {
  acl_permset_t permissions = nullptr;
  if (acl_get_permset(entry, &permissions) != 0) return false;
  if (acl_get_perm(permissions, right.perm) != 1) return false;
  return !masked || mask == nullptr || acl_get_perm(mask, right.perm) == 1;
}

// The extended access list of the file; false when it has none (or the
// file system keeps none), so that the mode alone decides.
bool ReadAccessList(const std::string& path, const struct stat& info, const TRight& right, std::string& allow,
                    std::string& deny) {
  if (acl_extended_file(path.c_str()) != 1) return false;
  acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
  if (acl == nullptr) return false;
  acl_permset_t mask = nullptr;
  acl_entry_t entry = nullptr;
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    if (acl_get_tag_type(entry, &tag) == 0 && tag == ACL_MASK) acl_get_permset(entry, &mask);
  }
  std::vector<TReadEntry> entries;
  bool othersRead = false;
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    if (acl_get_tag_type(entry, &tag) != 0) continue;
    TReadEntry read;
    switch (tag) {
      case ACL_USER_OBJ:
        read = {UserAccessWord(info.st_uid), HasRight(entry, false, mask, right), false};
        break;
      case ACL_USER: {
        auto* qualifier = static_cast<uid_t*>(acl_get_qualifier(entry));
        if (qualifier == nullptr) continue;
        read = {UserAccessWord(*qualifier), HasRight(entry, true, mask, right), false};
        acl_free(qualifier);
        break;
      }
      case ACL_GROUP_OBJ:
        read = {GroupAccessWord(info.st_gid), HasRight(entry, true, mask, right), true};
        break;
      case ACL_GROUP: {
        auto* qualifier = static_cast<gid_t*>(acl_get_qualifier(entry));
        if (qualifier == nullptr) continue;
        read = {GroupAccessWord(*qualifier), HasRight(entry, true, mask, right), true};
        acl_free(qualifier);
        break;
      }
      case ACL_OTHER:
        othersRead = HasRight(entry, false, mask, right);
        continue;
      default:
        continue;
    }
    entries.push_back(std::move(read));
  }
  acl_free(acl);
  BuildTexts(entries.data(), entries.size(), othersRead, allow, deny);
  return true;
}

// Who gets `right` from the class bits of the mode alone.
void ModeTexts(const struct stat& info, const TRight& right, std::string& allow, std::string& deny) {
  const TReadEntry entries[] = {
      {UserAccessWord(info.st_uid), (info.st_mode & right.user) != 0, false},
      {GroupAccessWord(info.st_gid), (info.st_mode & right.group) != 0, true},
  };
  BuildTexts(entries, 2, (info.st_mode & right.other) != 0, allow, deny);
}

std::set<std::string> WordsOf(const std::string& text) {
  std::set<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.insert(word);
  return words;
}

// The search words of one folder, kept per thread while the folder's inode
// and change time stay the same (a walk asks for the same folders file
// after file; a mode or access-list change moves the change time).
struct TFolderWords {
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec changed {};
  std::string allow, deny;
};

bool ReadFolderSearchWords(const std::string& folder, std::string& allow, std::string& deny) {
  thread_local std::map<std::string, TFolderWords> cache;
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  auto it = cache.find(folder);
  if (it != cache.end() && it->second.device == info.st_dev && it->second.inode == info.st_ino &&
      it->second.changed.tv_sec == info.st_ctim.tv_sec && it->second.changed.tv_nsec == info.st_ctim.tv_nsec) {
    allow = it->second.allow;
    deny = it->second.deny;
    return true;
  }
  allow.clear();
  deny.clear();
  if (!ReadAccessList(folder, info, kSearch, allow, deny)) {
    allow.clear();
    deny.clear();
    ModeTexts(info, kSearch, allow, deny);
  }
  if (cache.size() > 4096) cache.clear();
  cache[folder] = {info.st_dev, info.st_ino, info.st_ctim, allow, deny};
  return true;
}

}  // namespace

std::string UserAccessWord(uid_t uid) { return "Sx1x22x1x" + std::to_string(uid); }
std::string GroupAccessWord(gid_t gid) { return "Sx1x22x2x" + std::to_string(gid); }

bool ReadPosixFileAccess(const std::string& path, std::string& allow, std::string& deny) {
  allow.clear();
  deny.clear();
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISLNK(info.st_mode) && ReadAccessList(path, info, kRead, allow, deny)) return true;
  allow.clear();
  deny.clear();
  ModeTexts(info, kRead, allow, deny);
  return true;
}

void FoldFolderAccess(std::string& allow, std::string& deny, const std::string& folderAllow,
                      const std::string& folderDeny) {
  const std::set<std::string> inner = WordsOf(allow);
  const std::set<std::string> passes = WordsOf(folderAllow);
  const std::set<std::string> stops = WordsOf(folderDeny);
  const bool everyoneInside = inner.count(kEveryoneWord) != 0;
  const bool everyonePasses = passes.count(kEveryoneWord) != 0;
  // Every reader holds the everyone word: a word passes a list that names
  // it or everyone.
  const auto keeps = [&](const std::string& word) {
    return (everyoneInside || inner.count(word) != 0) && (everyonePasses || passes.count(word) != 0) &&
           stops.count(word) == 0;
  };
  std::string kept;
  std::set<std::string> written;
  const std::string* texts[] = {&allow, &folderAllow};
  for (const std::string* text : texts) {
    // With everyone kept, the folder's own names add no reader.
    if (text == &folderAllow && written.count(kEveryoneWord) != 0) break;
    std::istringstream in(*text);
    std::string word;
    while (in >> word) {
      if (keeps(word) && written.insert(word).second) AddWord(kept, word);
    }
  }
  allow = kept;
  const std::set<std::string> denied = WordsOf(deny);
  std::istringstream more(folderDeny);
  std::string word;
  while (more >> word) {
    if (denied.count(word) == 0) AddWord(deny, word);
  }
}

bool ReadFolderSearchAccess(const std::string& folder, std::string& allow, std::string& deny) {
  if (ReadFolderSearchWords(folder, allow, deny)) return true;
  allow.clear();
  deny.clear();
  return false;
}

bool ReadPathAccess(const std::string& path, std::string& allow, std::string& deny) {
  std::string file = path;
  while (file.size() > 1 && file.back() == '/') file.pop_back();
  if (!ReadPosixFileAccess(file, allow, deny)) return false;
  if (file.empty() || file[0] != '/') return true;
  std::size_t slash = file.rfind('/');
  std::string folderAllow, folderDeny;
  while (slash != std::string::npos) {
    const std::string folder = slash == 0 ? "/" : file.substr(0, slash);
    if (!ReadFolderSearchWords(folder, folderAllow, folderDeny)) {
      allow.clear();
      deny.clear();
      return false;
    }
    FoldFolderAccess(allow, deny, folderAllow, folderDeny);
    if (slash == 0) break;
    slash = file.rfind('/', slash - 1);
  }
  return true;
}

std::string OwnerOnlyAccess(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return {};
  return UserAccessWord(info.st_uid) + " ";
}

}  // namespace ondo
