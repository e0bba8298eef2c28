#pragma once
// Per-user access of the search server: the words that stand for a user and
// the groups the user belongs to, who may read a file, and the read test.
//
// The words are those the file source writes into the index
// (scanning/files/fileaccess.h): a user "Sx1x22x1x<uid>", a group
// "Sx1x22x2x<gid>", everyone "Sx1x1x0". A word must match ^S(x[0-9]+)+$;
// anything else given as a word is dropped, so request text never reaches a
// search query through a word. Filtering is always available here.
//
// No state; any thread (the account look-ups use the re-entrant calls).
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ondo {

inline constexpr const char* kEveryoneWord = "Sx1x1x0";
// The All database's fields of an item's allow and deny words.
inline constexpr int kAllowWordsField = 66;
inline constexpr int kDenyWordsField = 67;
// The buffer size of the read test's allow and deny texts.
inline constexpr std::size_t kReadAclBufferSize = 16384;

// Whether `word` has the form of an access word.
bool IsAccessWord(std::string_view word);

// "S-1-22-1-<uid>" of an account name; empty when there is no such account.
std::string AccountSidString(const std::string& account);

// The uid of an account; none when there is no such account.
std::optional<uid_t> AccountUid(const std::string& account);

// Fills `words` (cleared first) with the user's word, "Sx1x1x0" and one word
// per group of the user (primary group included). False, with the list left
// empty, when the account is unknown.
bool GetUserSidWords(const std::string& user, std::vector<std::string>& words);

// The allow and deny texts of a file (each word followed by one blank), as
// the file source writes them: the file's read right with the search right
// of every folder above it folded in (scanning/files/fileaccess.h). False, with both texts empty, when the file's
// access cannot be read, or when either text would not fit in `bufferSize`
// (with its terminating zero): a text is never cut, since a cut deny text
// would let a denied reader through.
bool GetFileReadAcl(const std::string& path, std::string& allow, std::string& deny,
                    std::size_t bufferSize = kReadAclBufferSize);

// The words of a comma-separated list, each "-" read as "x" (so "S-1-1-0"
// is "Sx1x1x0"); entries that are no access word are dropped.
std::vector<std::string> ParseSidWords(std::string_view commaSeparated);

// Whether a reader with the given words may read the file and pass every
// folder on its path: false when the access cannot be read, when any word is in the deny text, and for an
// empty list; else true when any word is in the allow text.
bool UserMayReadFile(const std::string& path, std::string_view sidWordsCommaSeparated);
bool UserMayReadFile(const std::string& path, const std::vector<std::string>& words);

// The read test of the file's own entry alone (its mode and access list,
// not the folders above it): for the program's own files that readers reach
// only through the server, such as the published saved searches in the
// data folder.
bool UserMayReadFileEntry(const std::string& path, const std::vector<std::string>& words);

// Whether the words may read what has these allow and deny texts (each
// word followed by a blank): no word in the deny text, and one in the allow
// text.
bool WordsMayRead(std::string_view allow, std::string_view deny, const std::vector<std::string>& words);

// Whether `word` followed by a blank occurs in `text` at a word start.
bool TextHoldsWord(std::string_view text, std::string_view word);

}  // namespace ondo
