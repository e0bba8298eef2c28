#pragma once
// Names of Notes databases, views and notes that every Lotus part shares.
//
// Database locator: server, "!" and path; a local database is its path alone.
// Database key: the CRC-32 of the locator (core/text/crc32.h) as 8 upper-case
// hexadecimal digits. View key: database key, "::", view title. Note key:
// database key, "::", view title, "\" and the note id as 10 decimal digits.
// A view title keeps its alias ("Contacts|People") and may hold "\" for a
// nested folder; the note id follows the key's last "\".
#include <cstdint>
#include <string>
#include <vector>

namespace ondo {

struct TDatabaseLocatorParts {
  std::string server;
  std::string path;
};

// At the first "!": the trimmed text before it is the server, the trimmed
// text after it the path; without "!" the whole text is the path.
TDatabaseLocatorParts SplitDatabaseLocator(const std::string& locator);
std::string JoinDatabaseLocator(const std::string& server, const std::string& path);
// Both split; a path that begins with "!" loses it (an open database's own
// locator is server, "!!", path). Same when servers and paths fold alike
// (core/text/folding.h). A locator whose path is empty is the same only as
// another with an empty path and the same server.
bool SameDatabaseLocator(const std::string& a, const std::string& b);
// The user's mail database: the file alone, unless the server is
// "CN=<name>/O=<organisation>..." : then "<name>/<text after /O=>!file".
std::string MailDatabaseLocatorOf(const std::string& server, const std::string& file);

std::string DatabaseKey(const std::string& locator);
std::string ViewKey(const std::string& databaseKey, const std::string& viewTitle);
std::string NoteKey(const std::string& databaseKey, const std::string& viewTitle, std::int32_t noteId);
// The selection entries of a database ("<position>") and of a view
// ("<position>:<title>").
std::string DatabaseSelectionEntry(int position);
std::string ViewSelectionEntry(int position, const std::string& viewTitle);

struct TDecodedNoteKey {
  std::string databaseKey;
  std::string locator;
  std::string server;
  std::string path;
  std::int32_t noteId = 0;
};

// The key's database among the locators and its note id. False when the
// database key is not exactly 8 hexadecimal digits or matches no locator, or
// the text after the last "\" is not a decimal number above 0 (nothing else
// may follow the digits).
bool DecodeNoteKey(const std::string& key, const std::vector<std::string>& databases, TDecodedNoteKey& decoded);

// The folder of a note key: the text between the first "::" and the last
// "\" (empty without either); "($Name)" names give "Name".
std::string FolderOfKey(const std::string& key);

}  // namespace ondo
