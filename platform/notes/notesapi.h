#pragma once
// The Notes layer: the operations the Lotus sources ask of a Notes client,
// behind one interface, with the one implementation this platform has: a
// "Notes program folder" of our own (see notesfolder.h), whose databases are
// SQLite files (notesdatabase.h). Real Notes databases cannot be read.
//
// A Notes program folder holds "notes.ini" ([Notes] section: "Directory" the
// data folder, default "<folder>/data"; "MailFile", "MailServer",
// "KeyFilename", "EXTMGR_ADDINS", "NAMES"), the ID file "KeyFilename" names
// and, once installed, the password add-in "lnpass". `ondo-notesdb` makes and
// registers such folders.
//
// Threads: one layer object per process (NotesApi()); every operation may be
// called from any thread. Bind, Unload and the password hand-over are guarded
// by the object's lock; database and note objects belong to the thread that
// made them.
//
// Errors: operations that the Notes C API reports by status raise
// ENotesError with that status; lookups of absent things answer their empty
// value.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ondo::platform::notes {

// Status codes the callers test.
inline constexpr std::uint16_t kStatusWrongPassword = 6408;  // the ID file refused the password
inline constexpr std::uint16_t kStatusFileNotFound = 259;    // a database or ID file is missing
inline constexpr std::uint16_t kStatusNoteMissing = 549;     // no note of that id (or deleted)
inline constexpr std::uint16_t kStatusInvalidName = 1026;    // a server or path that may not be used
inline constexpr std::uint16_t kStatusNotBound = 1;          // the layer is not bound
inline constexpr std::uint16_t kStatusDatabaseFault = 0x0222;  // the database file cannot be read or written

class ENotesError : public std::runtime_error {
 public:
  ENotesError(std::uint16_t status, const std::string& what) : std::runtime_error(what), status_(status) {}
  std::uint16_t Status() const { return status_; }

 private:
  std::uint16_t status_;
};

// Item data types (the Notes C API's numbers).
inline constexpr std::uint16_t kTypeNumber = 768;
inline constexpr std::uint16_t kTypeTime = 1024;
inline constexpr std::uint16_t kTypeText = 1280;
inline constexpr std::uint16_t kTypeTextList = 1281;

// The standard mail items of a note by number.
inline constexpr int kMailSendTo = 0;
inline constexpr int kMailCopyTo = 1;
inline constexpr int kMailFrom = 2;
inline constexpr int kMailSubject = 3;
inline constexpr int kMailBlindCopyTo = 13;

// Date-times are days since 1899-12-30 with the time of day as the fraction,
// local time; 0 for none.
using TNotesTime = double;

struct TViewEntry {
  std::int32_t noteId = 0;
  std::string summary;  // the entry's summary values as "$name=value" lines, "\n" after each
};

struct TAttachmentInfo {
  std::string name;
  std::int64_t size = 0;
};

// One open note.
class INotesNote {
 public:
  virtual ~INotesNote() = default;
  virtual std::int32_t NoteId() const = 0;
  // 32 upper-case hexadecimal digits.
  virtual std::string UniversalId() const = 0;
  virtual TNotesTime LastModified() const = 0;
  // Item names compare without regard to ASCII case.
  virtual bool HasItem(const std::string& name) const = 0;
  // 0 when absent.
  virtual std::uint16_t ItemType(const std::string& name) const = 0;
  virtual TNotesTime ItemTime(const std::string& name) const = 0;
  virtual double ItemNumber(const std::string& name) const = 0;
  // A text list gives its entries joined by ", "; a number its decimal form.
  virtual std::string ItemText(const std::string& name) const = 0;
  virtual std::vector<std::string> ItemTextList(const std::string& name) const = 0;
  // A standard mail item (kMail*); empty when the note lacks it.
  virtual std::string MailItem(int number) const = 0;
  virtual std::vector<TAttachmentInfo> Attachments() const = 0;
  // Writes the attachment to `path`; raises when the note lacks it or the
  // file cannot be written.
  virtual void ExtractAttachment(const std::string& name, const std::string& path) const = 0;
};

// A database object: closed until Open.
class INotesDatabase {
 public:
  virtual ~INotesDatabase() = default;
  // Server empty for a local database. Raises kStatusFileNotFound for a
  // missing database, kStatusInvalidName for a path that leaves the data
  // folder, kStatusWrongPassword when no accepted password is handed over.
  virtual void Open(const std::string& server, const std::string& path) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Server, "!!" and path of the open database; empty when closed.
  virtual std::string OwnLocator() const = 0;
  // The view and folder titles with their aliases ("Contacts|People").
  virtual std::vector<std::string> ViewTitles() = 0;
  // The entries of the view of that title (with or without alias); none for
  // a missing view.
  virtual std::vector<TViewEntry> ViewEntries(const std::string& title) = 0;
  // Raise kStatusNoteMissing for a note that is not there.
  virtual std::unique_ptr<INotesNote> OpenNote(std::int32_t noteId) = 0;
  virtual std::unique_ptr<INotesNote> OpenNoteByUnid(const std::string& unid) = 0;
  // The unread table: the ids of the unread notes.
  virtual std::vector<std::int32_t> UnreadNotes() = 0;
  // Marks one note read or unread.
  virtual void UpdateUnread(std::int32_t noteId, bool unread) = 0;
  // Replaces the whole table.
  virtual void SetUnreadNotes(const std::vector<std::int32_t>& noteIds) = 0;
  virtual void DeleteNote(std::int32_t noteId) = 0;
};

// An entry of a directory walk.
struct TDirectoryEntry {
  std::string path;  // relative to the walked folder, "\" between names
  bool folder = false;
};

class INotesApi {
 public:
  virtual ~INotesApi() = default;

  // Finds the Notes program folder through PATH (the first entry holding
  // "notes.ini"), looks up every entry point and starts the runtime. False
  // when no folder is found, an entry point is missing (its name in
  // LastBindError) or the runtime does not start. May block while the
  // runtime starts.
  virtual bool Bind() = 0;
  virtual bool IsBound() const = 0;
  virtual std::string LastBindError() const = 0;
  // The bound program folder; empty when unbound.
  virtual std::string ProgramFolder() const = 0;
  virtual void InitThread() = 0;
  virtual void TermThread() = 0;
  virtual void Unload() = 0;
  // Makes sure "lnpass" lies in the bound folder (copied from
  // `ourProgramFolder` when missing) and is listed once in "EXTMGR_ADDINS".
  // False when no copy is found or the folder cannot be written.
  virtual bool InstallPasswordAddin(const std::string& ourProgramFolder) = 0;

  virtual std::unique_ptr<INotesDatabase> NewDatabase() = 0;
  // A "notes.ini" value of the [Notes] section; empty when missing.
  virtual std::string EnvironmentString(const std::string& name) = 0;
  // The user's address books ("NAMES", comma-separated; "names.nsf" when
  // empty).
  virtual std::vector<std::string> AddressBooks() = 0;
  // The servers known to this client (canonical names).
  virtual std::vector<std::string> ServerList() = 0;
  // The databases and folders under a folder of a server's (or the local)
  // data folder.
  virtual std::vector<TDirectoryEntry> WalkDirectory(const std::string& server, const std::string& folder) = 0;

  // Places the password where the add-in gives it to the runtime, for as
  // long as the holder token lives. With check, the password is tested
  // against the ID file: a wrong one answers 0 (nothing placed); another
  // failure raises. The token is never 0 otherwise.
  virtual std::uint64_t HandOverPassword(const std::string& password, bool check) = 0;
  // Removes that token's password; unknown tokens are ignored. The stored
  // text is zeroed when the last holder lets go.
  virtual void ReleasePassword(std::uint64_t token) = 0;
  // Whether a password is handed over and the add-in is listed (what the
  // runtime would get).
  virtual bool PasswordAvailable() = 0;
};

// The process's layer (never null); tests may put another in place (null
// restores the file-backed one). Not owned.
INotesApi& NotesApi();
void SetNotesApi(INotesApi* api);
// A new, unbound file-backed layer of its own (the trial load's).
std::unique_ptr<INotesApi> NewFileNotesApi();

}  // namespace ondo::platform::notes
