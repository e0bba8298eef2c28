#pragma once
// The mail folders of Netscape, Mozilla and Thunderbird profiles: their
// discovery (accounts from prefs.js, mbox files and their ".sbd" folders),
// the message status header, and one open folder (TNetscapeFolder).
//
// The walk skips names beginning with ".", folders named "cache" (any
// case), files that are not regular (a FIFO never blocks it), the summary
// and other non-mail files (IsSkippedFile) and files that do not begin with
// "From "; it enters a linked folder once (device, inode) and stops at
// kMaxWalkDepth levels. Maildir accounts (a file per message) are not
// indexed. Display and folder names are UTF-8 (file names with invalid
// bytes get U+FFFD).
//
// Stateless between calls; the scanner thread (the walker) and the thread
// that fills the selection dialog or runs an extractor.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "sources/mailclients/incrementalmbox.h"
#include "sources/mailclients/mailprofiles.h"
#include "sources/mailclients/mboxfile.h"
#include "sources/mailclients/profilefiles.h"

namespace ondo {

inline constexpr int kMaxWalkDepth = 64;
inline constexpr const char* kMozillaClient = "Mozilla";

// Files that are never mail folders: below a folder "cache" or
// "cache.trash" (any case) under `root`, or with one of the extensions of
// the clients' other files (".msf" summaries among them).
bool IsSkippedFile(const std::string& path, const std::string& root = "");
// True for a regular file that is empty or begins with "From " (any case).
bool IsMboxFile(const std::string& path);
// Display name: the entry's name without its first ".sbd" (any case);
// folder name: parent + "\" + display name, or the display name alone.
void MailFolderNames(const std::string& entryName, const std::string& parentName, std::string& displayName,
                     std::string& folderName);

// The mail folders of the profiles (ListMailProfiles when none are given):
// without tree rows only mbox rows, with tree rows also the profile,
// identity and directory rows of the selection dialog.
TFolderList DiscoverFolders(bool treeRows, std::optional<TMBoxProfileList> profiles = std::nullopt);
// The walk of one folder: the number of mail folders at and below it.
int WalkMailFolders(const std::string& folder, TFolderList& list, bool treeRows, int level,
                    const std::string& profileName, const std::string& parentName, std::set<TFileIdentity>& entered,
                    const std::string& root);

// The message's "X-Mozilla-Status" (the second header when there are two):
// false when it marks the message deleted (a fourth character that is no
// hexadecimal digit counts as deleted); field 22 "Read" or "Unread", empty
// for a value that is not 4 characters long.
bool ApplyMozillaStatus(TEmailMessage& item);

class TNetscapeFolder : public TMailFolder {
 public:
  // Raises EBufferedFileError when the file cannot be opened.
  explicit TNetscapeFolder(const TMBoxFolder& row);
  bool ReadNextMessage(TEmailMessage& item) override;
  std::int64_t GetPosition() override { return file_.GetPosition(); }
  std::int64_t GetSize() override { return file_.GetSize(); }
  bool HasChanged() override { return file_.HasChanged(); }
  bool EndedEarly() override { return file_.Failed(); }
  TFolderStamp Stamp() override { return file_.OpenStamp(); }
  bool LastTruncated() override { return file_.Truncated(); }
  TMBoxFile& File() { return file_; }
  const TMBoxFolder& Row() const { return row_; }

 private:
  TMBoxFile file_;
  TMBoxFolder row_;
  std::string text_;  // the message parsed into the item
};

// The folder of that profile and folder name, opened; null when none.
std::unique_ptr<TNetscapeFolder> FindNetscapeFolder(const std::string& profileName, const std::string& folderName);
// The message at the position when its UID is `uid`; null otherwise.
std::unique_ptr<TEmailMessage> ReadMozillaMessageAt(const std::string& profileName, const std::string& folderName,
                                                    std::int64_t position, std::uint32_t uid);

}  // namespace ondo
