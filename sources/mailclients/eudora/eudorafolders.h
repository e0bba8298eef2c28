#pragma once
// The Eudora mail folder and its mailboxes: where the folder is (the
// setting, else the command line the client left in the registry), the
// folder tree its "descmap.pce" files describe, the attachment folder its
// "eudora.ini" names, and one open mailbox (TEudoraFolder) read entry by
// entry from its ".toc".
//
// A mail folder is usually copied from Windows: file names inside it
// ("descmap.pce", "eudora.ini", the ".toc" files, the mailbox and folder
// names of the descmap) are found without regard to letter case, the exact
// name first. A descmap line is display name, file name, type ("F" a
// subfolder, anything else a mailbox) and one unused field: the last three
// fields are taken from the end, so a display name keeps its commas; a line
// of fewer than four fields is ignored, lines are read up to kMaxDescmapLine
// bytes, a display name that is not UTF-8 is read as Windows-1252. A file
// name must be one plain component (no "/", not "." or ".."). The walk
// stops at kMaxEudoraDepth levels and enters no folder twice (device,
// inode). Folder names join the display names with "\" (a "\" inside a
// display name stays); ProfileName is always empty.
//
// Stateless but for the remembered attachment folder (guarded); the scanner
// thread (the walker) and the thread that fills the selection dialog or
// runs the body extractor.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "sources/mailclients/eudora/eudoratoc.h"
#include "sources/mailclients/incrementalmbox.h"
#include "sources/mailclients/profilefiles.h"

namespace ondo {

inline constexpr const char* kEudoraClient = "Eudora";
inline constexpr int kMaxEudoraDepth = 32;
inline constexpr std::size_t kMaxDescmapLine = 4096;
inline constexpr const char* kEudoraCommandLineKey = "Software\\Qualcomm\\Eudora\\Commandline";

// The first token of a command line, removed from the text with the blank
// after it: a quoted token runs to the next quote (or the end) and loses
// its quotes; any other token to the first blank. Leading blanks go first;
// an empty token leaves the text as it was.
std::string NextCommandLineToken(std::string& text);

// The mail folder: [General] "EudoraFolder" when it names a folder; else the
// second token of HKCU "Software\Qualcomm\Eudora\Commandline" "current"
// when that names a folder, which is then written to "EudoraFolder"; else
// empty (only an existing folder counts). Installed as the file source's Eudora service (the
// conduit's refresh runs it on the user-interface thread).
std::string LocateEudoraMailFolder();

// The path of `name` in `folder` ignoring letter case (the exact name first);
// empty when the folder holds no such entry.
std::string FindEntryNoCase(const std::string& folder, const std::string& name);

// One descmap line split into its fields; false for fewer than four fields.
bool ParseDescmapLine(const std::string& line, std::string& displayName, std::string& fileName, std::string& type);

// Rows for every mailbox at and below the folder (with tree rows also the
// subfolders that hold one); the number of mailboxes found.
int WalkEudoraFolders(const std::string& folder, TFolderList& list, bool treeRows, int level,
                      const std::string& parentName, std::set<TFileIdentity>& entered);
// The mailboxes of the mail folder (the var conduit's copy of the mail folder
// when none is given); with tree rows first a row for the mail folder itself.
TFolderList DiscoverEudoraFolders(bool treeRows, std::optional<std::string> mailFolder = std::nullopt);

// The folder Eudora saves received attachments in: [Settings]
// "AutoReceiveAttachmentsDirectory" of the mail folder's eudora.ini (a
// relative one under the mail folder), else (or when that folder does not
// exist) the mail folder's "attach"; empty when it does not exist.
// Remembered for the mail folder it was found for.
std::string GetEudoraAttachmentFolder(std::optional<std::string> mailFolder = std::nullopt);

// The mailbox's ".toc": the file name with its extension changed, found
// ignoring letter case; empty when there is none.
std::string EudoraTocPath(const std::string& mailboxPath);

class TEudoraFolder : public TMailFolder {
 public:
  // Raises EBufferedFileError when the mailbox cannot be opened; a missing
  // or unreadable ".toc" gives no entries.
  explicit TEudoraFolder(const TMBoxFolder& row);
  // Reads the next entry's message (field 78 its offset, 22 "Read" or
  // "Unread", the date of the table when the message has none).
  bool ReadNextMessage(TEmailMessage& item) override;
  std::int64_t GetPosition() override { return static_cast<std::int64_t>(index_); }
  std::int64_t GetSize() override { return static_cast<std::int64_t>(entries_.size()); }
  bool HasChanged() override { return file_.HasChanged(); }
  bool EndedEarly() override { return file_.Failed(); }
  TFolderStamp Stamp() override { return file_.OpenStamp(); }
  bool LastTruncated() override { return file_.Truncated(); }
  const TMBoxFolder& Row() const { return row_; }
  const TEudoraEntryArray& Entries() const { return entries_; }

 private:
  TMBoxFile file_;
  TMBoxFolder row_;
  TEudoraEntryArray entries_;
  std::size_t index_ = 0;
};

// The mailbox of that folder name, opened; null when none.
std::unique_ptr<TEudoraFolder> FindEudoraFolder(const std::string& folderName);
// The message at the mbox position when its UID (as read or as unread) is
// `uid`; null otherwise.
std::unique_ptr<TEmailMessage> ReadEudoraMessageAt(const std::string& folderName, std::int64_t position,
                                                   std::uint32_t uid);

}  // namespace ondo
