/*
 * Answers who may read a file in terms of access words. Account look-ups turn a name into a uid
 * and groups, and GetUserSidWords turns those into words; ParseSidWords takes ready-made words
 * from a list. The read tests fetch a file's allow and deny texts and hand them to WordsMayRead,
 * which searches them with TextHoldsWord. Nothing is kept between calls, and a failed look-up or
 * an empty word list ends in refusal.
 */
#include "search/server/serveraccess.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "scanning/files/fileaccess.h"

namespace ondo {
namespace {

// getpwnam_r with a buffer that grows while the system asks for more.
bool LookUpAccount(const std::string& account, uid_t& uid, gid_t& gid) {
  if (account.empty() || account.size() > 1023) return false;
  // The buffer holds the strings that entry points to. Only the two numbers are copied out, so it
  // may go when the function returns.
  std::vector<char> buffer(4096);
  for (;;) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    const int error = getpwnam_r(account.c_str(), &entry, buffer.data(), buffer.size(), &found);
    // Doubling from 4096 stops at 1048576 bytes; ERANGE at that size counts as a failed look-up,
    // so the loop ends.
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr) return false;
    uid = entry.pw_uid;
    gid = entry.pw_gid;
    return true;
  }
}

}  // namespace

bool IsAccessWord(std::string_view word) {
  if (word.size() < 3 || word[0] != 'S') return false;
  std::size_t i = 1;
  // Each pass takes one "x" and the digits after it. "Sx1x1x0" passes in three rounds, while
  // "Sx1x" fails because its last "x" has no digit.
  while (i < word.size()) {
    if (word[i] != 'x') return false;
    ++i;
    const std::size_t digits = i;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
    if (i == digits) return false;
  }
  return true;
}

std::optional<uid_t> AccountUid(const std::string& account) {
  uid_t uid = 0;
  gid_t gid = 0;
  if (!LookUpAccount(account, uid, gid)) return std::nullopt;
  return uid;
}

std::string AccountSidString(const std::string& account) {
  const std::optional<uid_t> uid = AccountUid(account);
  return uid ? "S-1-22-1-" + std::to_string(*uid) : std::string();
}

bool GetUserSidWords(const std::string& user, std::vector<std::string>& words) {
  words.clear();
  uid_t uid = 0;
  gid_t gid = 0;
  if (!LookUpAccount(user, uid, gid)) return false;
  words.push_back(UserAccessWord(uid));
  words.emplace_back(kEveryoneWord);
  std::vector<gid_t> groups(64);
  for (;;) {
    // count goes in as the room available and comes back as the number of groups, which on a too
    // small list is the size for the next try.
    int count = static_cast<int>(groups.size());
    if (getgrouplist(user.c_str(), gid, groups.data(), &count) >= 0) {
      groups.resize(static_cast<std::size_t>(count));
      break;
    }
    // Without a larger count another try would fail the same way, so the loop has to end here.
    if (count <= static_cast<int>(groups.size()) || count > 65536) {
      // The query failed for another reason: the primary group alone.
      groups.assign(1, gid);
      break;
    }
    groups.resize(static_cast<std::size_t>(count));
  }
  for (gid_t group : groups) {
    const std::string word = GroupAccessWord(group);
    bool seen = false;
    for (const std::string& w : words) seen = seen || w == word;
    if (!seen) words.push_back(word);
  }
  return true;
}

bool GetFileReadAcl(const std::string& path, std::string& allow, std::string& deny, std::size_t bufferSize) {
  if (!ReadPathAccess(path, allow, deny) || allow.size() + 1 > bufferSize || deny.size() + 1 > bufferSize) {
    allow.clear();
    deny.clear();
    return false;
  }
  return true;
}

std::vector<std::string> ParseSidWords(std::string_view commaSeparated) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  // The test is <= so that an empty last entry still gets its pass; IsAccessWord then drops it.
  // Blanks are not trimmed, so an entry after ", " is dropped too.
  while (pos <= commaSeparated.size()) {
    std::size_t comma = commaSeparated.find(',', pos);
    if (comma == std::string_view::npos) comma = commaSeparated.size();
    std::string word(commaSeparated.substr(pos, comma - pos));
    for (char& c : word) {
      if (c == '-') c = 'x';
    }
    if (IsAccessWord(word)) words.push_back(std::move(word));
    pos = comma + 1;
  }
  return words;
}

bool TextHoldsWord(std::string_view text, std::string_view word) {
  if (word.empty()) return false;
  std::size_t pos = 0;
  while ((pos = text.find(word, pos)) != std::string_view::npos) {
    const bool starts = pos == 0 || text[pos - 1] == ' ';
    // The closing blank keeps a word from matching a longer one: "Sx1x22x1x100" is not found in
    // "Sx1x22x1x1000 ".
    const bool ends = pos + word.size() < text.size() && text[pos + word.size()] == ' ';
    if (starts && ends) return true;
    pos += 1;
  }
  return false;
}

bool UserMayReadFile(const std::string& path, const std::vector<std::string>& words) {
  if (words.empty()) return false;
  std::string allow, deny;
  if (!GetFileReadAcl(path, allow, deny)) return false;
  return WordsMayRead(allow, deny, words);
}

bool UserMayReadFileEntry(const std::string& path, const std::vector<std::string>& words) {
  if (words.empty()) return false;
  std::string allow, deny;
  if (!ReadPosixFileAccess(path, allow, deny)) return false;
  return WordsMayRead(allow, deny, words);
}

bool WordsMayRead(std::string_view allow, std::string_view deny, const std::vector<std::string>& words) {
  // All words are tried against the deny text before one is allowed, so a single denied group
  // outweighs an allowed everyone word, whatever the order of the list.
  for (const std::string& word : words) {
    if (TextHoldsWord(deny, word)) return false;
  }
  for (const std::string& word : words) {
    if (TextHoldsWord(allow, word)) return true;
  }
  return false;
}

bool UserMayReadFile(const std::string& path, std::string_view sidWordsCommaSeparated) {
  return UserMayReadFile(path, ParseSidWords(sidWordsCommaSeparated));
}

}  // namespace ondo
