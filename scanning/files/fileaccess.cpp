#include "scanning/files/fileaccess.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>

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

bool HasRead(acl_entry_t entry, bool masked, acl_permset_t mask) {
  acl_permset_t permissions = nullptr;
  if (acl_get_permset(entry, &permissions) != 0) return false;
  if (acl_get_perm(permissions, ACL_READ) != 1) return false;
  return !masked || mask == nullptr || acl_get_perm(mask, ACL_READ) == 1;
}

// The extended access list of the file; false when it has none (or the
// file system keeps none), so that the mode alone decides.
bool ReadAccessList(const std::string& path, const struct stat& info, std::string& allow, std::string& deny) {
  if (acl_extended_file_nofollow(path.c_str()) != 1) return false;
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
        read = {UserAccessWord(info.st_uid), HasRead(entry, false, mask), false};
        break;
      case ACL_USER: {
        auto* qualifier = static_cast<uid_t*>(acl_get_qualifier(entry));
        if (qualifier == nullptr) continue;
        read = {UserAccessWord(*qualifier), HasRead(entry, true, mask), false};
        acl_free(qualifier);
        break;
      }
      case ACL_GROUP_OBJ:
        read = {GroupAccessWord(info.st_gid), HasRead(entry, true, mask), true};
        break;
      case ACL_GROUP: {
        auto* qualifier = static_cast<gid_t*>(acl_get_qualifier(entry));
        if (qualifier == nullptr) continue;
        read = {GroupAccessWord(*qualifier), HasRead(entry, true, mask), true};
        acl_free(qualifier);
        break;
      }
      case ACL_OTHER:
        othersRead = HasRead(entry, false, mask);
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

}  // namespace

std::string UserAccessWord(uid_t uid) { return "Sx1x22x1x" + std::to_string(uid); }
std::string GroupAccessWord(gid_t gid) { return "Sx1x22x2x" + std::to_string(gid); }

bool ReadPosixFileAccess(const std::string& path, std::string& allow, std::string& deny) {
  allow.clear();
  deny.clear();
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISLNK(info.st_mode) && ReadAccessList(path, info, allow, deny)) return true;
  allow.clear();
  deny.clear();
  const TReadEntry entries[] = {
      {UserAccessWord(info.st_uid), (info.st_mode & S_IRUSR) != 0, false},
      {GroupAccessWord(info.st_gid), (info.st_mode & S_IRGRP) != 0, true},
  };
  BuildTexts(entries, 2, (info.st_mode & S_IROTH) != 0, allow, deny);
  return true;
}

std::string OwnerOnlyAccess(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return {};
  return UserAccessWord(info.st_uid) + " ";
}

}  // namespace ondo
