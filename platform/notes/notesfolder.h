#pragma once
// A Notes program folder of ours and its "notes.ini".
//
// "notes.ini" is read whole and written whole (temp file and rename, so a
// crash leaves the old or the new file); lines keep their order, keys
// compare without regard to ASCII case. Sections used:
//   [Notes]  Directory (the data folder, relative to the program folder or
//            absolute; default "data"), MailFile, MailServer, KeyFilename,
//            EXTMGR_ADDINS, NAMES
//   [Layer]  test switches of the layer's start: Bind=fail (the runtime does
//            not start), Missing=<entry point> (that entry point is not
//            found), Init=hang (the start waits until the switch is removed
//            from the file)
//
// Databases lie in the data folder; a server's in "servers/<name>" below it,
// <name> the server's name parts without their "CN=", "OU=", "O=" labels
// ("CN=S1/O=G1" and "S1/G1" both give "servers/S1/G1"). Paths use "\" or "/"
// between names and stay inside their folder; a server's folder is marked by
// its "server.name" file: an absolute path, a ".." part
// or an empty name is refused.
//
// The ID file ("KeyFilename", relative to the data folder or absolute) holds
// one line "ondo-notes-id1:" followed by a salted slow hash (Argon2id) of the
// ID password; the password itself is never stored.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ondo::platform::notes {

inline constexpr const char* kNotesIniName = "notes.ini";
inline constexpr const char* kPasswordAddinName = "lnpass";
inline constexpr const char* kAddinsKey = "EXTMGR_ADDINS";

class TNotesIni {
 public:
  // An absent file reads as empty; Save then creates it.
  explicit TNotesIni(std::string path);
  bool Exists() const { return exists_; }
  std::string Get(const std::string& section, const std::string& key) const;
  void Set(const std::string& section, const std::string& key, const std::string& value);
  void Remove(const std::string& section, const std::string& key);
  // False when the file cannot be written.
  bool Save() const;

 private:
  std::string path_;
  bool exists_ = false;
  std::vector<std::string> lines_;
};

// The folder's data folder.
std::string NotesDataFolder(const std::string& programFolder);
// The file of a database on a server (empty: local) of the folder; nullopt
// for a name that may not be used.
std::optional<std::string> NotesDatabaseFile(const std::string& programFolder, const std::string& server,
                                             const std::string& path);
// The folder below the data folder that holds a server's databases ("" the
// local ones); nullopt for a name that may not be used.
std::optional<std::string> NotesServerFolder(const std::string& programFolder, const std::string& server);

// Marks a server's folder (made when missing) so that the client lists it:
// a file "server.name" holding the name as given. False when the name may
// not be used or the file cannot be written.
bool MarkNotesServer(const std::string& programFolder, const std::string& server);
inline constexpr const char* kServerMarkName = "server.name";

// Whether a comma-separated add-in list names the add-in (any case, spaces
// around names ignored).
bool AddinListed(const std::string& list, const std::string& name);
// The list with the add-in appended (",name"), or set alone when empty;
// unchanged when it already names it.
std::string WithAddin(const std::string& list, const std::string& name);

// Writes the ID file for a password (0600); false when it cannot be written.
bool WriteNotesIdFile(const std::string& path, const std::string& password);
// 1 the password opens the ID file, 0 it does not, -1 the file is missing or
// not one of ours.
int CheckNotesIdFile(const std::string& path, const std::string& password);

}  // namespace ondo::platform::notes
