#pragma once
// The incremental walk over one mail client's mbox folders, shared by the
// file-based e-mail sources: TMailFolder (one open folder, implemented per
// source) and TIncrementalMBox (the two-phase walker, derived per source).
//
// Phase one (PrecheckStep, one folder per call, progress open-ended): a
// folder whose file stamp (device, inode, size, write time to the
// nanosecond; TFolderStamp) equals the one stored when it was last read
// whole is dropped unopened; the others are opened once for their size, and
// one that cannot be opened is dropped (logged). Phase two (Step, one
// message per call): each folder is read message by message; new messages
// go into the All database, known ones are marked seen (one found at
// another position, after a compaction, takes it in place with its
// attachment rows: field 78), a second copy in one folder gets a duplicate
// counter (its UID hashes "#n").
//
// A folder is finished only when it was read to its end: its unseen items
// are removed and the stamp of the file as read is stored (not while an
// attachment waits for the viewer). A folder read only in part (a failed
// boundary, a read error, memory) keeps its items and gets no stamp. A
// folder whose file changes during its reading starts over; after
// kMaxRestarts restarts in a scan it is left for the next scan.
//
// Scanner thread only. Failures are logged to the e-mail scan log; a write
// error of the index is raised to the caller (the scanner framework).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sources/mailclients/mboxfile.h"
#include "sources/mailclients/mboxfolders.h"
#include "store/mail/emailmessage.h"

namespace ondo {

class TProgressScanner;
class TScanProgress;

class TMailFolder {
 public:
  virtual ~TMailFolder() = default;
  // Reads the next message into the item (UID 0: passed over); false at
  // the end of the folder or when reading stopped (EndedEarly).
  virtual bool ReadNextMessage(TEmailMessage& item) = 0;
  virtual std::int64_t GetPosition() = 0;
  virtual std::int64_t GetSize() = 0;
  virtual bool HasChanged() = 0;
  // The reading stopped before the folder's end (not finished).
  virtual bool EndedEarly() = 0;
  // The stamp of the file as opened.
  virtual TFolderStamp Stamp() = 0;
  // The last message read was cut at TMBoxFile::kMaxKeptBytes.
  virtual bool LastTruncated() { return false; }
  // Reads the text of the message just given, for a source that gives its
  // header fields first; false: it cannot be read and is passed over.
  virtual bool LoadBody(TEmailMessage& /*item*/) { return true; }
};

class TIncrementalMBox {
 public:
  static constexpr int kMaxRestarts = 3;

  TIncrementalMBox(TScanProgress& progress, TProgressScanner& scanner);
  virtual ~TIncrementalMBox();
  TIncrementalMBox(const TIncrementalMBox&) = delete;
  TIncrementalMBox& operator=(const TIncrementalMBox&) = delete;

  // Sets the walker up (the derived class's folder list and exclusions);
  // called once after construction. Active() afterwards.
  void Begin();
  // True when it did a piece of phase one; false once phase one is over.
  bool PrecheckStep();
  // True when every folder has been read (phase two is over).
  bool Step();
  // Whether the current message waits for the index (the step should end).
  bool MessagePending() const { return messagePending_; }
  void Close();

  bool Active() const { return active_; }
  bool AttachmentsPending() const { return attachmentsPending_; }
  TEmailMessage& Message() { return *message_; }

 protected:
  virtual TFolderList GetFolderList() = 0;
  // Sorted keys (ProfileName + "\" + FolderName) switched off by the user.
  virtual std::vector<std::string> GetExcludedFolders() = 0;
  virtual std::string GetClientName() = 0;
  // Null when the folder cannot be opened; may raise.
  virtual std::unique_ptr<TMailFolder> CreateFolder(const TMBoxFolder& row) = 0;
  virtual void ExtractAttachments(TEmailMessage& item, bool& mustWait, std::string& names) = 0;
  // The item's UID for a further copy of a message (mbox: the header hash
  // with "#" and the counter).
  virtual void RekeyDuplicate(TEmailMessage& item, std::int64_t size, int duplicate);
  // False when the source's folder list could not be read at all (its
  // store is missing): the walker stays inactive and nothing is removed.
  virtual bool FolderListRead() { return true; }
  // Whether the row has folder properties (mbox: rows of a profile).
  virtual bool KeepsFolderProps(const TMBoxFolder& row) { return !row.ProfileName.empty(); }

 private:
  enum class ReadResult { Message, Restarted, End };

  void SyncFolderProps();
  bool OpenNextFolder(bool restart);
  void RestartFolder();
  ReadResult ReadNextMessage();
  void MatchKnownMessage(std::int64_t size);
  void KeepPosition(std::int32_t item);
  bool PrepareMessage(bool& mustWait);
  bool AddCurrentMessage();
  void FinishFolder();
  const TMBoxFolder& Row() const { return folders_.Folders(folderIndex_); }

  TScanProgress& progress_;
  TProgressScanner& scanner_;
  std::unique_ptr<TMailFolder> current_;
  std::unique_ptr<TEmailMessage> message_;
  TFolderList folders_;
  int folderIndex_ = 0;
  bool precheck_ = false;
  bool messagePending_ = false;
  bool endedEarly_ = false;
  int newCount_ = 0;
  std::int64_t doneSize_ = 0;
  std::int64_t totalSize_ = 0;
  bool attachmentWaited_ = false;
  bool attachmentsPending_ = false;
  bool active_ = false;
  std::map<std::string, int> restarts_;  // by file name, this scan
};

}  // namespace ondo
